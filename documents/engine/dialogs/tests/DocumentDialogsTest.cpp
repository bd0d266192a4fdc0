// The document choice, the creditor and several-choice questions, the definition-file and script
// editors and the assignment table, driven as the user would.
#include "DialogFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/PathUtil.h"
#include "controls/Prompts.h"
#include "core/File.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/DefinitionFile.h"
#include "documents/engine/dialogs/DocAssign.h"
#include "documents/engine/dialogs/EditDefFile.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "documents/engine/dialogs/SelectCredit.h"
#include "documents/engine/dialogs/SelectDoc.h"
#include "testing/DialogWalk.h"

namespace {

// Three assignments of one button, in list order.
void ThreeAssignments(CAssignList& list) {
    // Clearing first lets a loop call this once per case: rows left by the case before would
    // otherwise add to these three, and the position checks would count from the wrong place.
    list.Clear();
    // The three rows share screen and button title and differ in display name, definition file and
    // note. The file name tells the rows apart in the order checks; the note (甲, 乙, 丙) shows which
    // row a detail dialog was opened on.
    list.Add(new CGenItem("共通処理/書類作成", "受任通知（個人）", "受任通知A", "A.TXT", "*.TXT", 0, "甲"));
    list.Add(new CGenItem("共通処理/書類作成", "受任通知（個人）", "受任通知B", "B.TXT", "*.TXT", 0, "乙"));
    list.Add(new CGenItem("共通処理/書類作成", "受任通知（個人）", "受任通知C", "C.TXT", "*.TXT", 0, "丙"));
}

// Reduces a list to its definition file names in list order, so that one vector comparison covers
// moves, insertions, deletions and edits of the file name together.
std::vector<CString> Files(const CAssignList& list) {
    std::vector<CString> out;
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i)->definitionFile);
    return out;
}

// ---------------------------------------------------------------- assignment table

TEST_F(DialogTest, AssignmentTableEditsTheList) {
    // One user action on the open table: act runs with the given row selected, files is the list
    // expected after OK, and boxes holds the message texts expected on the way. Whether the list
    // must be marked as changed is not stored here; it is worked out from files below.
    struct Case {
        const char* name;
        int row;  // 1-based selected row, 0 none
        std::function<void(CDialogDriver&)> act;
        std::vector<CString> files;
        std::vector<CString> boxes;
    } cases[] = {
        {"up from the second row", 2, [](CDialogDriver& d) { d.Click(CDocAssign::IDC_UP); }, {"B.TXT", "A.TXT", "C.TXT"}, {}},
        {"up from the first row does nothing", 1, [](CDialogDriver& d) { d.Click(CDocAssign::IDC_UP); },
         {"A.TXT", "B.TXT", "C.TXT"}, {}},
        {"down from the last row does nothing", 3, [](CDialogDriver& d) { d.Click(CDocAssign::IDC_DOWN); },
         {"A.TXT", "B.TXT", "C.TXT"}, {}},
        {"down from the first row", 1, [](CDialogDriver& d) { d.Click(CDocAssign::IDC_DOWN); },
         {"B.TXT", "A.TXT", "C.TXT"}, {}},
        {"delete asks with the file name", 2,
         [](CDialogDriver& d) {
             // The answer has to be queued before the click: the question is modal, so it is asked
             // and answered inside Click.
             Ui().AnswerMessageBox(IDYES);
             d.Click(CDocAssign::IDC_DELETE);
         },
         {"A.TXT", "C.TXT"}, {"B.TXTを削除してもよろしいですか"}},
        {"delete answered No", 2,
         [](CDialogDriver& d) {
             // With No the question is still expected in boxes, but the list keeps its three rows
             // and must not be marked as changed.
             Ui().AnswerMessageBox(IDNO);
             d.Click(CDocAssign::IDC_DELETE);
         },
         {"A.TXT", "B.TXT", "C.TXT"}, {"B.TXTを削除してもよろしいですか"}},
        {"add without a selection does nothing", 0, [](CDialogDriver& d) { d.Click(CDocAssign::IDC_ADD); },
         {"A.TXT", "B.TXT", "C.TXT"}, {}},
        {"add inserts after the selected row", 1,
         [](CDialogDriver& d) {
             // The handler of the inner dialog must be in place before the click on Add, which
             // returns only once that dialog has closed. The new row starts as a copy of the
             // selected row's file name, A.TXT; typed over as N.TXT it lands at index 1, giving A,
             // N, B, C.
             Ui().OnDialog(CGenItemDlg::IDD, [](CDialogDriver& g) {
                 EXPECT_EQ(g.Text(CGenItemDlg::IDC_FILE), "A.TXT");
                 g.SetText(CGenItemDlg::IDC_FILE, "N.TXT");
                 g.SetText(CGenItemDlg::IDC_NAME, "新しい書類");
                 g.Click(IDOK);
             });
             d.Click(CDocAssign::IDC_ADD);
         },
         {"A.TXT", "N.TXT", "B.TXT", "C.TXT"}, {}},
        {"double-click edits the row", 3,
         [](CDialogDriver& d) {
             // Row numbers count differently here: the case selects row 3 counted from 1, while
             // DoubleClickRow gets index 2 counted from 0. Both mean the third row, which the note
             // 丙 confirms before the file name is changed.
             Ui().OnDialog(CGenItemDlg::IDD, [](CDialogDriver& g) {
                 EXPECT_EQ(g.Text(CGenItemDlg::IDC_SCREEN), "共通処理/書類作成");
                 EXPECT_EQ(g.Text(CGenItemDlg::IDC_NOTE), "丙");
                 g.SetText(CGenItemDlg::IDC_FILE, "Z.TXT");
                 g.Click(IDOK);
             });
             d.DoubleClickRow(CDocAssign::IDC_GRID, 2);
         },
         {"A.TXT", "B.TXT", "Z.TXT"}, {}},
        {"context menu move up", 3,
         [](CDialogDriver& d) {
             // The menu's answer is queued as the command the user would pick, then the grid's
             // right-click notification is sent to the dialog by hand. With row 3 selected, moving
             // up swaps B and C and gives A, C, B.
             Ui().AnswerPopupMenu(CDocAssign::IDC_UP);
             static_cast<CDocAssign&>(d.Dialog()).m_grid.SetSelRow(3);
             d.Dialog().SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK, 0);
         },
         {"A.TXT", "C.TXT", "B.TXT"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state: no messages or queued answers from the case
        // before, three fresh rows and a clear dirty mask. The mask is cleared after the list is
        // filled, so that filling it cannot count as the user's change.
        Ui().Reset();
        ThreeAssignments(session->assign);
        AppServices().dirtyMask = 0;
        CDocAssign dlg(*session);
        // The handler is only registered here; it runs inside DoModal below, and its closing click
        // on OK is what lets DoModal return.
        Ui().OnDialog(CDocAssign::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "書類の割当表");
            auto& table = static_cast<CDocAssign&>(d.Dialog());
            EXPECT_EQ(table.m_grid.GetItemCount(), 3);
            table.SelectRow(c.row);
            c.act(d);
            d.Click(IDOK);
        });
        dlg.DoModal();
        EXPECT_EQ(Files(session->assign), c.files);
        EXPECT_EQ(Boxes(), c.boxes);
        // A case counts as a change exactly when its expected files differ from A, B, C. Moving
        // the first row up or answering No must therefore leave the dirty bit clear, while a
        // confirmed delete, giving A, C, must set it.
        bool changed = c.files != std::vector<CString>{"A.TXT", "B.TXT", "C.TXT"};
        EXPECT_EQ((AppServices().dirtyMask & CAssignList::kDirtyBit) != 0, changed);
    }
    // The context-menu case stands last in the table, so the last recorded menu is the one it
    // opened. A case added after it that opens another menu would change what is compared here.
    if (!Ui().PopupMenus().empty()) {
        std::vector<CString> expected = {"追加", "削除", "上へ", "下へ"};
        EXPECT_EQ(Ui().PopupMenus().back(), expected);
    }
}

// At its opening size and whatever size it is given, the table's list ends inside the dialog with
// its scroll bar, and the definition file names show whole.
TEST_F(DialogTest, AssignmentTableListStaysInsideAndShowsFileNamesWhole) {
    Ui().OnDialog(CDocAssign::IDD, [&](CDialogDriver& d) {
        auto& table = static_cast<CDocAssign&>(d.Dialog());
        d.Dialog().ShowWindow(SW_SHOW);
        // The size (0, 0) stands for the opening size: the window is then left as it is. The two
        // others first enlarge the window and then shrink it, so the layout is checked in both
        // directions on the same dialog.
        for (CSize size : {CSize(0, 0), CSize(1300, 700), CSize(700, 400)}) {
            if (size.cx) d.Dialog().MoveWindow(0, 0, size.cx, size.cy);
            // Pending messages are handled before measuring, so that the rectangles read below
            // belong to the new size.
            CUiDriver::Pump();
            CRect client, list;
            d.Dialog().GetClientRect(&client);
            // GetWindowRect answers in screen coordinates and GetClientRect in client ones; the
            // list's rectangle is converted before the edges are compared.
            table.m_grid.GetWindowRect(&list);
            d.Dialog().ScreenToClient(&list);
            EXPECT_LE(list.bottom, client.bottom) << size.cx;
            EXPECT_LE(list.right, client.right) << size.cx;
            for (int r = 0; r < table.m_grid.rows; ++r)
                EXPECT_TRUE(table.m_grid.CellFits(r, 3)) << size.cx << " row " << r;
            // The general layout check runs at each size as well; when it finds something, the
            // failure message carries the width and the table of faults.
            const std::vector<CLayoutFault> faults = DialogWalk::MeasureWindow(d.Dialog());
            EXPECT_TRUE(faults.empty()) << size.cx << "\n" << DialogWalk::FaultTable(faults);
        }
        d.Click(IDOK);
    });
    ShowDocumentAssignment(*session, nullptr);
}

// ShowDocumentAssignment has to fill the list, show it and write it by itself: the test puts no
// rows into the session and only closes the table with OK.
TEST_F(DialogTest, AssignmentTableOpensWithTheDefaultsAndSavesOnClose) {
    // No ASSIGN.LST and no regional file: the built-in rows, saved once the table closes.
    Ui().OnDialog(CDocAssign::IDD, [&](CDialogDriver& d) {
        auto& table = static_cast<CDocAssign&>(d.Dialog());
        EXPECT_EQ(table.m_grid.GetItemCount(), (int)DefaultAssignments().size());
        table.SelectRow(1);
        d.Dialog().MoveWindow(0, 0, 1000, 520);
        EXPECT_TRUE(Shot(&d.Dialog(), "docassign.png"));
        d.Click(IDOK);
    });
    ShowDocumentAssignment(*session, nullptr);
    EXPECT_TRUE(PathExists(session->assign.GetPath()));
    // A second list object reads the file back from disk, so the count proves what was written and
    // not merely what the session still holds in memory.
    CAssignList reread(session->host);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetSize(), (int)DefaultAssignments().size());
}

TEST_F(DialogTest, DetailBrowseTakesTheChosenFileName) {
    Template("X.TXT", "c,X,x.rtf\r\n");
    // The dialog is seeded through its members before DoModal and read through them afterwards.
    // The old file name is there to be replaced, which shows that the browse result gets through
    // to m_file.
    CGenItemDlg dlg(session->host.templateFolder);
    dlg.m_pattern = "*_受任通知*.TXT";
    dlg.m_file = "old.TXT";
    // The file dialog answers with a full path, but the field and m_file must hold the bare name:
    // the template folder plus /X.TXT becomes X.TXT.
    Ui().AnswerFileDialog(session->host.templateFolder + "/X.TXT");
    Ui().OnDialog(CGenItemDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "割当の詳細");
        EXPECT_TRUE(Shot(&d.Dialog(), "genitem.png"));
        d.SetText(CGenItemDlg::IDC_NOTE, "備考の文");
        d.Click(CGenItemDlg::IDC_BROWSE);
        EXPECT_EQ(d.Text(CGenItemDlg::IDC_FILE), "X.TXT");
        // The edits typed before browsing are kept.
        EXPECT_EQ(d.Text(CGenItemDlg::IDC_NOTE), "備考の文");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_file, "X.TXT");
    EXPECT_EQ(dlg.m_note, "備考の文");
}

TEST_F(DialogTest, InitialisationPicksTheRegionAndRestoresTheBackup) {
    // Addresses with the region number expected from them: 大阪府 gives 5, 北海道 gives 0, 沖縄県 gives 8,
    // and an address that matches no region gives -1.
    struct Address {
        const char* address;
        int region;
    } addresses[] = {{"大阪府大阪市北区梅田1-1", 5}, {"北海道札幌市", 0}, {"沖縄県那覇市", 8}, {"どこか遠く", -1}};
    for (const Address& a : addresses) {
        // The address must be set before the dialog is run, since the region it opens with comes
        // from there.
        UserEnv().env.Address = a.address;
        CInitAssign dlg(*session);
        Ui().OnDialog(CInitAssign::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "書類割当の初期化");
            if (a.region == 5) {
                EXPECT_TRUE(Shot(&d.Dialog(), "initassign.png"));
            }
            EXPECT_EQ(d.Text(CInitAssign::IDC_PROFESSION), "弁護士");
            EXPECT_FALSE(d.IsEnabled(CInitAssign::IDC_RESTORE));  // no ASSIGN.BAK yet
            // Leaving with Cancel initialises nothing, so no backup comes into being and the check
            // that the restore button is disabled holds for the next address too.
            d.End(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(dlg.m_region, a.region) << a.address;
    }

    // The regional file of 関西 for a lawyer, and a list of one's own.
    // ASSIGN.LST serves as scratch: each file is written whole (a save joins a list already there).
    auto writeList = [&](const char* name, const char* file) {
        std::filesystem::remove(dir / "OTHER/ASSIGN.LST");
        CAssignList l(session->host);
        l.Add(new CGenItem("共通処理/書類作成", "辞任通知", name, file, "*.TXT", 0));
        l.Save();
        std::filesystem::copy_file(dir / "OTHER/ASSIGN.LST", dir / ("OTHER/" + std::string(name)),
                                   std::filesystem::copy_options::overwrite_existing);
    };
    // The order of these two calls matters. Each leaves its rows in ASSIGN.LST, so with MINE
    // written last the office's list is MINE.TXT when the first initialisation runs, and that is
    // what the restore must bring back.
    writeList("KBASSGN.ORG", "REGION.TXT");
    writeList("MINE", "MINE.TXT");
    UserEnv().env.Address = "大阪府堺市";
    // Either button, when it succeeds, closes the dialog itself with IDOK; the handler clicks
    // nothing else. A step that failed and left the dialog open would not give this result.
    auto run = [&](int button) {
        CInitAssign dlg(*session);
        Ui().OnDialog(CInitAssign::IDD, [&](CDialogDriver& d) { d.Click(button); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    };
    // Looking at the first row is enough to tell the lists apart: REGION.TXT heads the regional
    // one and MINE.TXT the office's own, while added defaults come after them.
    auto first = [&] { return session->assign.GetAt(0)->definitionFile; };
    run(CInitAssign::IDC_INIT);
    EXPECT_EQ(first(), "REGION.TXT");
    EXPECT_GT(session->assign.GetSize(), 1);  // the missing defaults were added
    run(CInitAssign::IDC_RESTORE);
    EXPECT_EQ(first(), "MINE.TXT");
    // A second initialisation keeps the list made by the first one as the backup.
    run(CInitAssign::IDC_INIT);
    // Trace of this part: the restore has brought back MINE, the first initialisation makes the
    // REGION list, and saving puts that list on disk. The second initialisation must then back up
    // REGION, so the restore gives REGION.TXT; a backup left over from the first one would give
    // MINE.TXT.
    session->assign.Save();
    run(CInitAssign::IDC_INIT);
    run(CInitAssign::IDC_RESTORE);
    EXPECT_EQ(first(), "REGION.TXT");
    EXPECT_TRUE(Boxes().empty());
}

// A row deleted in the table and then 割当初期化 → 初期化 in the same sitting: the backup holds the
// list as the table showed it, without the deleted row, so that 戻す brings back that list.
TEST_F(DialogTest, TheBackupOfAnInitialisationHoldsTheListAsTheTableShowedIt) {
    {
        CAssignList regional(session->host);
        // The regional file is made by saving a one-row list and copying it under the name that
        // the 大阪 address leads to. The scratch list must be gone before the three rows are saved,
        // or that save would join the REGION.TXT row to them.
        regional.Add(new CGenItem("共通処理/書類作成", "辞任通知", "地域", "REGION.TXT", "*.TXT", 0));
        regional.Save();
        std::filesystem::copy_file(dir / "OTHER/ASSIGN.LST", dir / "OTHER/KBASSGN.ORG",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(dir / "OTHER/ASSIGN.LST");  // scratch: the office's list is the three below
    }
    UserEnv().env.Address = "大阪府堺市";
    ThreeAssignments(session->assign);
    // Saving puts all three rows on disk, so that after the delete the file and the table differ.
    // A backup made by copying the file as it stands would still hold B.TXT, and the check at the
    // end would show it.
    ASSERT_TRUE(session->assign.Save());
    Ui().OnDialog(CDocAssign::IDD, [&](CDialogDriver& d) {
        auto& table = static_cast<CDocAssign&>(d.Dialog());
        table.SelectRow(2);
        Ui().AnswerMessageBox(IDYES);
        d.Click(CDocAssign::IDC_DELETE);
        // The initialisation dialog opens on top of the table while it is still open, so its
        // handler is registered between the delete and the click that opens it. OK on the table
        // comes last and ends the sitting with the regional list in place.
        Ui().OnDialog(CInitAssign::IDD, [](CDialogDriver& i) { i.Click(CInitAssign::IDC_INIT); });
        d.Click(CDocAssign::IDC_INIT);
        d.Click(IDOK);
    });
    ShowDocumentAssignment(*session, nullptr);
    EXPECT_EQ(session->assign.GetAt(0)->definitionFile, "REGION.TXT");
    CAssignList backup(session->host);
    // A list loads from its own path, so the backup is copied over ASSIGN.LST to be read. This
    // overwrites the list on disk, while the session's list, checked just above, stays in memory.
    std::filesystem::copy_file(dir / "OTHER/ASSIGN.BAK", dir / "OTHER/ASSIGN.LST",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(backup.Load());
    // Exactly these two rows are expected: the deleted one is missing, and no default or regional
    // row has slipped into the backup.
    EXPECT_EQ(Files(backup), (std::vector<CString>{"A.TXT", "C.TXT"}));
    EXPECT_EQ(Boxes(), std::vector<CString>{"B.TXTを削除してもよろしいですか"});
}

// An initialisation whose copy fails replaces nothing: the list stays, and so does the backup of an
// earlier one, the clerk's way back. Cases: the regional file cannot be read; the list cannot be written.
TEST_F(DialogTest, AFailedInitialisationKeepsTheEarlierBackup) {
    namespace fs = std::filesystem;
    // ASSIGN.LST serves as scratch: each file is written whole (a save joins a list already there).
    auto writeList = [&](const char* name, const char* file) {
        // The file left behind by the last call is the list in force, so the order of the calls
        // below decides what the initialisation finds in ASSIGN.LST.
        std::filesystem::remove(dir / "OTHER/ASSIGN.LST");
        CAssignList l(session->host);
        l.Add(new CGenItem("共通処理/書類作成", "辞任通知", name, file, "*.TXT", 0));
        l.Save();
        fs::copy_file(dir / "OTHER/ASSIGN.LST", dir / ("OTHER/" + std::string(name)), fs::copy_options::overwrite_existing);
    };
    // Reads a file whole and in binary, so that the comparison covers every byte and not only the
    // rows a load would give. A file that cannot be opened gives an empty string.
    auto bytesOf = [&](const char* name) {
        std::ifstream in(dir / ("OTHER/" + std::string(name)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    UserEnv().env.Address = "大阪府堺市";
    // The cases below capture both paths by reference, so these must be declared before them and
    // live as long as they do.
    const std::string listPath = dir / "OTHER/ASSIGN.LST";
    const std::string regionalPath = dir / "OTHER/KBASSGN.ORG";
    // spoil makes one side of the copy fail and mend undoes it. A directory under the regional
    // file's name exists but cannot be read as a file, which differs from a file that is missing.
    // The second case takes the write permission from the list and gives it back to the owner
    // afterwards.
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
    } cases[] = {
        {"the regional file cannot be read",
         [&] { fs::remove(regionalPath); fs::create_directory(regionalPath); },
         [&] { fs::remove(regionalPath); }},
        {"the list cannot be written",
         [&] { fs::permissions(listPath, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                               fs::perm_options::remove); },
         [&] { fs::permissions(listPath, fs::perms::owner_write, fs::perm_options::add); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three different contents are laid out in turn: EARLIER goes into the backup, REGION into
        // the regional file, and MINE stays as the list because it is written last. Whichever file
        // were wrongly replaced, its bytes would show by what.
        writeList("EARLIER", "EARLIER.TXT");
        fs::copy_file(listPath, dir / "OTHER/ASSIGN.BAK", fs::copy_options::overwrite_existing);
        writeList("KBASSGN.ORG", "REGION.TXT");
        writeList("MINE", "MINE.TXT");
        // Both files are read before anything is spoiled, as the state that the failed
        // initialisation must leave untouched.
        const std::string earlier = bytesOf("ASSIGN.BAK");
        const std::string mine = bytesOf("ASSIGN.LST");
        c.spoil();
        Ui().Reset();
        CInitAssign dlg(*session);
        // A successful initialisation would close the dialog with IDOK. The result IDCANCEL below
        // therefore shows that the dialog was still open after the failure and was closed by the
        // second step of this handler.
        Ui().OnDialog(CInitAssign::IDD, [&](CDialogDriver& d) {
            d.Click(CInitAssign::IDC_INIT);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The mending comes before the checks because ASSERT_EQ leaves the function when it fails;
        // a read-only list or a directory in the regional file's place would then stay behind. The
        // next case also needs both paths writable again.
        c.mend();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "初期化に使うファイル" + CString(dir.Path("OTHER/KBASSGN.ORG")) + "を" +
                                  CString(dir.Path("OTHER/ASSIGN.LST")) + "に複写できませんでした。");
        EXPECT_EQ(bytesOf("ASSIGN.LST"), mine);
        EXPECT_EQ(bytesOf("ASSIGN.BAK"), earlier);
    }
}

// The regional files shipped with the program reset a broken list to the built-in one for every
// region and kind; a regional file that is missing is said, and nothing is replaced.
TEST_F(DialogTest, InitialisationResetsABrokenListFromTheShippedFiles) {
    const char* source = getenv("VELTO_SOURCE_DIR");
    // The variable must point to the source tree, where the shipped files lie. Stopping here when
    // it is not set avoids building a std::string from a null pointer below.
    ASSERT_NE(source, nullptr);
    // Saves a row whose definition file is no default one, so that a reset that replaced nothing
    // would show up in the comparison with the built-in rows.
    auto brokenList = [&] {
        CAssignList l(session->host);
        l.Add(new CGenItem("共通処理/書類作成", "辞任通知", "壊れた行", "NONE.TXT", "*.TXT", 0));
        l.Save();
    };
    for (const char* profession : {"弁護士", "司法書士"}) {
        // The dialog takes the kind of office from the environment, while the file name below is
        // worked out from the same text passed directly. The two must agree, or the file copied
        // would not be the one the dialog looks for.
        UserEnv().env.Shokushu = profession;
        for (int region = 0; region < kRegionCount; ++region) {
            const CString name = RegionalDefaultName(region, profession);
            SCOPED_TRACE(CodePage::ToUtf8(name));
            std::filesystem::copy_file(std::string(source) + "/data/OTHER/" + name.GetString(),
                                       dir / ("OTHER/" + std::string(name.GetString())),
                                       std::filesystem::copy_options::overwrite_existing);
            brokenList();
            CInitAssign dlg(*session);
            Ui().OnDialog(CInitAssign::IDD, [&](CDialogDriver& d) {
                // The region is chosen in the box, not derived from the address, so one run covers
                // all of them; the line in the box is the region number.
                d.Select(CInitAssign::IDC_REGION, region);
                d.Click(CInitAssign::IDC_INIT);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            // The size is asserted first because the loop indexes the defaults by the same
            // position. An equal size also shows that the broken row is gone and not merely
            // followed by the defaults.
            ASSERT_EQ(session->assign.GetSize(), (int)DefaultAssignments().size());
            for (int i = 0; i < session->assign.GetSize(); ++i)
                EXPECT_EQ(session->assign.GetAt(i)->definitionFile, DefaultAssignments()[(size_t)i].definitionFile);
        }
    }
    EXPECT_TRUE(Boxes().empty());

    // 関東 for a lawyer without its file: said, and the list and its backup stay as they were.
    UserEnv().env.Shokushu = "弁護士";
    // The loop above has copied this file into the folder, so it has to be removed again to get
    // the missing-file case. Region 2 for 弁護士, set just before, is the pair that leads to it.
    std::filesystem::remove(dir / "OTHER/TBASSGN.ORG");
    brokenList();
    // The bytes are taken after the broken list is written: a reset that went through regardless
    // would change them, and a new backup would show as well.
    const std::string before = ReadBytes(dir / "OTHER/ASSIGN.LST"), backup = ReadBytes(dir / "OTHER/ASSIGN.BAK");
    CInitAssign dlg(*session);
    Ui().OnDialog(CInitAssign::IDD, [&](CDialogDriver& d) {
        d.Select(CInitAssign::IDC_REGION, 2);
        d.Click(CInitAssign::IDC_INIT);
        EXPECT_TRUE(d.IsVisible(CInitAssign::IDC_INIT));  // still open: another region may be chosen
        d.End(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Boxes(), std::vector<CString>{"初期化に使うファイル" + ShownPath(dir.Path("OTHER/TBASSGN.ORG")) +
                                            "が見つかりません。"});
    EXPECT_EQ(ReadBytes(dir / "OTHER/ASSIGN.LST"), before);
    EXPECT_EQ(ReadBytes(dir / "OTHER/ASSIGN.BAK"), backup);
}

// ---------------------------------------------------------------- the request road

TEST_F(DialogTest, ChoiceOfTheRequestRoadMakesThePickedDocument) {
    Document("A.TXT", "共通処理,受任通知A,a.rtf,a");
    Document("B.TXT", "共通処理,受任通知B,b.rtf,b");
    ThreeAssignments(session->assign);
    // The third row is dropped because only A.TXT and B.TXT were given a document above; the
    // choice then offers two lines.
    session->assign.RemoveAt(2);
    Ui().OnDialog(CSelectDoc::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "書類の選択");
        EXPECT_EQ(static_cast<CSelectDoc&>(d.Dialog()).m_list.GetText(0), "受任通知A");
        EXPECT_TRUE(d.IsEnabled(CSelectDoc::IDC_RENAME));
        EXPECT_FALSE(d.IsVisible(CSelectDoc::IDC_RESEARCH));
        d.Check(CSelectDoc::IDC_PICK_SINGLE);
        EXPECT_TRUE(Shot(&d.Dialog(), "selectdoc.png"));
        d.Select(CSelectDoc::IDC_LIST, 1);
        d.Click(IDOK);
    });
    int made = session->engine.CreateDocument("共通処理/書類作成", "受任通知（個人）", "*.TXT", &cust, 1001, 1002, 0, 0,
                                              0, "");
    EXPECT_EQ(made, CReplaceDoc::createMade);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(GetFileNameWithExt(opened[0]), "b.rtf");
    std::string out = ReadBytes(ToNativePath(opened[0]));
    // RTF holds such characters as escapes, so the name is searched for in its escaped form; the
    // plain text would not be found in the file's bytes.
    EXPECT_NE(out.find(RtfEscape("山田太郎").str()), std::string::npos);
    EXPECT_EQ(AppServices().extFlags & 1, 1u);  // the check box reached EXTFLAGS
    EXPECT_EQ(cust.documentsMade.GetSize(), 1);
}

// A document registered through 新規登録... under a button of two titles goes into the list after the
// first title's run, not at the end: choosing it makes that document, not the one at its line.
TEST_F(DialogTest, ADocumentRegisteredInTheChoiceIsTheOneMade) {
    Document("A.TXT", "共通処理,受任通知A,a.rtf,a");
    Document("B.TXT", "共通処理,受任通知B,b.rtf,b");
    Document("N.TXT", "共通処理,新しい受任通知,n.rtf,説明,0,0,0");
    CAssignList& list = session->assign;
    list.Clear();
    // Two rows with different button titles, both covered by the request 受任通知（個人）|受任通知. The new
    // row goes between them, so the list becomes A, N, B and the row of B moves from index 1 to 2;
    // the positions kept by the choice must follow.
    list.Add(new CGenItem("共通処理/書類作成", "受任通知（個人）", "受任通知A", "A.TXT", "*.TXT", 0));
    list.Add(new CGenItem("共通処理/書類作成", "受任通知", "受任通知B", "B.TXT", "*.TXT", 0));
    Ui().OnDialog(CSelectDoc::IDD, [&](CDialogDriver& d) {
        // The search dialog opens from inside the choice, so its handler is registered here,
        // before the click on 新規登録. N.TXT exists as a definition file but stands in no row until
        // it is picked there.
        Ui().OnDialog(CSearchDoc::IDD, [](CDialogDriver& s) {
            s.Select(CSearchDoc::IDC_LIST, 0);
            s.Click(IDOK);
        });
        d.Click(CSelectDoc::IDC_NEW);
        CListBox& shown = static_cast<CSelectDoc&>(d.Dialog()).m_list;
        // The line is looked up by its text and no place is assumed for it. Picking it must then
        // lead to n.rtf, which fails if the line's number is used as the list position.
        int line = -1;
        for (int i = 0; i < shown.GetCount(); ++i)
            if (shown.GetText(i) == "新しい受任通知") line = i;
        ASSERT_GE(line, 0);
        d.Select(CSelectDoc::IDC_LIST, line);
        d.Click(IDOK);
    });
    int made = session->engine.CreateDocument("共通処理/書類作成", "受任通知（個人）|受任通知", "*.TXT", &cust, 1001,
                                              1002, 0, 0, 0, "");
    EXPECT_EQ(made, CReplaceDoc::createMade);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(GetFileNameWithExt(opened[0]), "n.rtf");
}

TEST_F(DialogTest, ChoiceButtonsReportAndEdit) {
    ThreeAssignments(session->assign);
    Template("A.TXT", "共通処理,受任通知A,a.rtf,a\r\n");
    Template("a.rtf", "{\\rtf1 }");
    // names is checked twice: as the texts left in the choice and, by its size, as the number of
    // rows left in the session's list. A delete must shorten both.
    struct Case {
        const char* name;
        int line;  // -1 none
        int button;
        std::vector<int> answers;
        std::vector<CString> boxes;
        std::vector<CString> names;
        int opened;
    } cases[] = {
        {"template without a line", -1, CSelectDoc::IDC_TEMPLATE, {}, {"雛型を修正したい書類を選択してください"},
         {"受任通知A", "受任通知B", "受任通知C"}, 0},
        {"template of a missing definition file", 1, CSelectDoc::IDC_TEMPLATE, {}, {"定義ファイルが開けません"},
         {"受任通知A", "受任通知B", "受任通知C"}, 0},
        {"template opened by the desktop", 0, CSelectDoc::IDC_TEMPLATE, {}, {}, {"受任通知A", "受任通知B", "受任通知C"}, 1},
        {"delete without a line", -1, CSelectDoc::IDC_DELETE, {}, {"削除したい文書名を選択してください"},
         {"受任通知A", "受任通知B", "受任通知C"}, 0},
        {"delete answered No", 1, CSelectDoc::IDC_DELETE, {IDNO}, {"書類[受任通知B]を候補から削除してもよろしいですか？"},
         {"受任通知A", "受任通知B", "受任通知C"}, 0},
        {"delete answered Yes", 1, CSelectDoc::IDC_DELETE, {IDYES},
         {"書類[受任通知B]を候補から削除してもよろしいですか？"}, {"受任通知A", "受任通知C"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        opened.clear();
        ThreeAssignments(session->assign);
        for (int a : c.answers) Ui().AnswerMessageBox(a);
        CSelectDoc dlg(*session);
        for (int i = 0; i < 3; ++i) {
            // Names and positions run in parallel: line i shows m_names[i] and stands for the list
            // row m_positions[i]. Both have to be filled together, since the buttons get from the
            // selected line to the row through them.
            dlg.m_names.Add(session->assign.GetAt(i)->displayName);
            dlg.m_positions.push_back(i);
        }
        dlg.m_screen = "共通処理/書類作成";
        dlg.m_titles = "受任通知（個人）|受任通知";
        Ui().OnDialog(CSelectDoc::IDD, [&](CDialogDriver& d) {
            // A case without a line clears the selection explicitly, so that it does not depend on
            // what the dialog selects when it opens.
            if (c.line >= 0) d.Select(CSelectDoc::IDC_LIST, c.line);
            else static_cast<CSelectDoc&>(d.Dialog()).m_list.SetCurSel(-1);
            d.Click(c.button);
            // The choice is left with Cancel in each case, yet a delete answered Yes must have
            // removed the row: it takes effect at once and is not undone by cancelling.
            d.Click(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(Boxes(), c.boxes);
        std::vector<CString> names;
        for (INT_PTR i = 0; i < dlg.m_names.GetSize(); ++i) names.push_back(dlg.m_names[i]);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(session->assign.GetSize(), (int)c.names.size());
        EXPECT_EQ((int)opened.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(GetFileNameWithExt(opened[0]), "a.rtf");
        }
    }
}

TEST_F(DialogTest, RenamingAButtonKeepsItsFormerCaption) {
    ThreeAssignments(session->assign);
    // Opens the choice for one button and, when there is a dialog id, renames it through the inner
    // dialog, which is closed with the given button.
    auto run = [&](short dialogId, int button, const char* caption) {
        CSelectDoc dlg(*session);
        dlg.m_names.Add("受任通知A");
        dlg.m_positions.push_back(0);
        dlg.m_titles = "受任通知（個人）|受任通知";
        dlg.m_dialogId = dialogId;
        dlg.m_controlId = 1610;
        Ui().OnDialog(CSelectDoc::IDD, [&](CDialogDriver& d) {
            // With dialog id 0 there is no button to name, so the rename must be disabled and the
            // inner dialog is not opened.
            EXPECT_EQ(d.IsEnabled(CSelectDoc::IDC_RENAME), dialogId != 0);
            if (dialogId) {
                Ui().OnDialog(CRenameButtonName::IDD, [&](CDialogDriver& r) {
                    EXPECT_EQ(r.Caption(), "ボタン名の変更");
                    // The former caption offered is the first of the titles separated by |, here
                    // 受任通知（個人）, not the whole text.
                    EXPECT_EQ(r.Text(CRenameButtonName::IDC_FORMER), "受任通知（個人）");
                    r.SetText(CRenameButtonName::IDC_CAPTION, caption);
                    EXPECT_TRUE(Shot(&r.Dialog(), "renamebutton.png"));
                    r.Click(button);
                });
                d.Click(CSelectDoc::IDC_RENAME);
            }
            d.Click(IDOK);
        });
        dlg.DoModal();
    };
    run(0, IDOK, "");
    // The cancelled rename has to run before the confirmed one: that no record was made can only
    // be seen while the button has none.
    run(377, IDCANCEL, "取消");
    EXPECT_EQ(session->buttons.Find(377, 1610), nullptr);  // cancelling makes no record
    run(377, IDOK, "委任の通知");
    ASSERT_NE(session->buttons.Find(377, 1610), nullptr);
    EXPECT_EQ(session->buttons.Find(377, 1610)->formerCaption, "受任通知（個人）");
    EXPECT_EQ(session->buttons.Find(377, 1610)->caption, "委任の通知");
    // The rename reached BUTTON.LST when the choice closed.
    CButtonNameList reread(session->host.otherFolder);
    ASSERT_TRUE(reread.Load());
    ASSERT_NE(reread.Find(377, 1610), nullptr);
    EXPECT_EQ(reread.Find(377, 1610)->caption, "委任の通知");
}

TEST_F(DialogTest, ResearchEndsTheChoiceWithItsOwnCode) {
    ThreeAssignments(session->assign);
    CSelectDocRequest req;
    req.names.Add("受任通知A");
    req.positions = {0};
    req.selected = 0;
    // The item chosen in the popup ends the choice, and its command id becomes the result of
    // RunSelectDoc. The handler therefore needs no click on OK or Cancel.
    Ui().AnswerPopupMenu(CSelectDoc::ID_RESEARCH_OPEN);
    Ui().OnDialog(CSelectDoc::IDD, [](CDialogDriver& d) { d.Click(CSelectDoc::IDC_MORE); });
    EXPECT_EQ(RunSelectDoc(*session, req), CSelectDoc::ID_RESEARCH_OPEN);
    std::vector<CString> menu = {"置換文字列を再検索して開く"};
    EXPECT_EQ(Ui().PopupMenus().back(), menu);
}

// ---------------------------------------------------------------- creditor and several choices

TEST_F(DialogTest, CreditorChoiceSelectsAllAndReportsAscendingPositions) {
    CStringArray names;
    for (const char* n : {"アコム", "鈴木一郎", "プロミス"}) names.Add(n);
    std::vector<int> selected;
    bool print = false;
    Ui().OnDialog(CSelectCredit::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "書類を作成する債権者の選択");
        EXPECT_EQ(d.Text(CSelectCredit::IDC_ALL), "全てを選択");
        // One button does both jobs: the first click selects all and turns the caption into 選択を解除,
        // the second clears the selection and turns it back. The list is thus empty of selections
        // before the two lines are picked.
        d.Click(CSelectCredit::IDC_ALL);
        EXPECT_EQ(d.Text(CSelectCredit::IDC_ALL), "選択を解除");
        d.Click(CSelectCredit::IDC_ALL);
        EXPECT_EQ(d.Text(CSelectCredit::IDC_ALL), "全てを選択");
        auto& list = static_cast<CSelectCredit&>(d.Dialog()).m_list;
        // The lines are picked in descending order on purpose of the check below: the result must
        // be 0, 2 by place in the list, not 2, 0 by order of picking.
        list.SetSel(2);
        list.SetSel(0);
        d.Check(CSelectCredit::IDC_PRINT);
        EXPECT_TRUE(Shot(&d.Dialog(), "selectcredit.png"));
        d.Click(IDOK);
    });
    ASSERT_TRUE(RunSelectCredit(names, selected, print));
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
    EXPECT_TRUE(print);
    Ui().OnDialog(CSelectCredit::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    EXPECT_FALSE(RunSelectCredit(names, selected, print));
}

TEST_F(DialogTest, SeveralChoicesGiveTheChosenTextsWithBlankLines) {
    CMultiBox box;
    // The choices are separated by |, and the backslash and n are two characters in the text that
    // mark a line break inside a choice. The list shows only the first line of such a choice, so
    // 乙の文 appears without 二行目.
    box.m_choices = "ABC（甲）|乙の文\\n二行目|丙";
    box.m_prompt = "該当するものを選択してください";
    Ui().OnDialog(CMultiBox::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "選択（複数可）");
        auto& list = static_cast<CMultiBox&>(d.Dialog()).m_box;
        // ABC is shown as *** in the list only; the result below must contain the original ABC.
        EXPECT_EQ(list.GetText(0), "***（甲）");
        EXPECT_EQ(list.GetText(1), "乙の文");
        list.SetSel(0);
        list.SetSel(2);
        // Setting a selection from code sends no LBN_SELCHANGE in Windows, so the notification is
        // sent by hand to have the result field rebuilt.
        list.NotifyCommand(LBN_SELCHANGE);
        // Each chosen text is followed by two line ends, the last one too, and the choice left out
        // leaves no gap.
        EXPECT_EQ(d.Text(CMultiBox::IDC_RESULT), "ABC（甲）\r\n\r\n丙\r\n\r\n");
        EXPECT_TRUE(Shot(&d.Dialog(), "multibox.png"));
        d.Click(IDOK);
    });
    ASSERT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(box.m_result, "ABC（甲）\r\n\r\n丙\r\n\r\n");
}

// ---------------------------------------------------------------- definition-file editing

TEST_F(DialogTest, DefinitionEditRewritesTheSameFileAndTheSelectionValue) {
    // The two check boxes make up one number in the header: choosing counts 1 and including the
    // debtor adds 2. Neither gives 0, choosing alone gives 1, and both together give 3.
    struct Case {
        int choose, withDebtor, written;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 3}};
    for (const Case& c : cases) {
        ThreeAssignments(session->assign);
        CString script = "#INPUT_STR \"宛先\",\"宛先は？\",\"\"\r\n#IGNORE \"甲,乙\"\r\n";
        // The header's fifth field, 1, is what makes the full-width box open checked; the seventh
        // is the selection value. The script lines after the header must come through the edit
        // unchanged.
        Template("A.TXT", "共通処理,受任通知A,a.rtf,備考,1,0,0\r\n" + script);
        Ui().OnDialog(CEditDefFile::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "定義ファイルの編集");
            if (c.written == 3) {
                EXPECT_TRUE(Shot(&d.Dialog(), "editdeffile.png"));
            }
            EXPECT_EQ(d.Text(CEditDefFile::IDC_FILE), "A.TXT");
            EXPECT_TRUE(d.IsChecked(CEditDefFile::IDC_FULL_WIDTH));
            // The debtor box depends on the choose box: it starts disabled and follows each change
            // of the other. It can be ticked only after choosing has been switched on, so that
            // order is kept here.
            EXPECT_FALSE(d.IsEnabled(CEditDefFile::IDC_WITH_DEBTOR));
            d.Check(CEditDefFile::IDC_CHOOSE, c.choose != 0);
            EXPECT_EQ(d.IsEnabled(CEditDefFile::IDC_WITH_DEBTOR), c.choose != 0);
            if (c.withDebtor) d.Check(CEditDefFile::IDC_WITH_DEBTOR);
            d.Click(IDOK);
        });
        CString name;
        ASSERT_TRUE(EditDefinitionFile(*session, 0, name));
        CString expected;
        expected.Format("共通処理,受任通知A,a.rtf,備考,1,0,%d\r\n", c.written);
        EXPECT_EQ(CString(ReadTemplate("A.TXT")), expected + script);
        EXPECT_EQ(name, "受任通知A");
    }
}

TEST_F(DialogTest, NewDefinitionFileTakesItsNamesFromTheFileName) {
    session->assign.Clear();
    session->assign.Add(new CGenItem("共通処理/書類作成", "辞任通知", "旧", "OLD.TXT", "*.TXT", 0));
    // No file is made for ABC.TXT, so editing row 1 starts a new definition. Its base name
    // supplies the name and the remark, ABC, and the template, ABC.rtf.
    session->assign.Add(new CGenItem("共通処理/書類作成", "辞任通知", "新", "ABC.TXT", "*.TXT", 0));
    Template("OLD.TXT", "共通処理,旧,old.rtf,x\r\n");
    Ui().OnDialog(CEditDefFile::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CEditDefFile::IDC_CATEGORY), "共通処理");
        EXPECT_EQ(d.Text(CEditDefFile::IDC_NAME), "ABC");
        EXPECT_EQ(d.Text(CEditDefFile::IDC_REMARK), "ABC");
        EXPECT_EQ(d.Text(CEditDefFile::IDC_TEMPLATE), "ABC.rtf");
        d.SetText(CEditDefFile::IDC_NAME, "辞任の通知");
        // Three dialogs are nested here: the definition opens the script editor, which opens the
        // command wizard. Each handler is registered inside its parent, before the click that
        // opens the dialog.
        Ui().OnDialog(CEditScript::IDD, [](CDialogDriver& s) {
            EXPECT_EQ(s.Text(CEditScript::IDC_TEXT), "");
            Ui().OnDialog(CAddScript::IDD, [](CDialogDriver& w) {
                w.Select(CAddScript::IDC_COMMAND, 10);  // 置換禁止指定
                EXPECT_EQ(w.Text(CAddScript::IDC_LABEL1), "置換禁止文字列：");
                EXPECT_FALSE(w.IsEnabled(CAddScript::IDC_ARG2));
                w.SetText(CAddScript::IDC_ARG1, "甲,乙");
                w.Click(IDOK);
            });
            s.Click(CEditScript::IDC_WIZARD);
            // The wizard puts the quotes round the argument, and the editor ends the inserted line
            // with a line break, so the next command would start on its own line.
            EXPECT_EQ(s.Text(CEditScript::IDC_TEXT), "#IGNORE \"甲,乙\"\r\n");
            s.Click(IDOK);
        });
        d.Click(CEditDefFile::IDC_SCRIPT);
        d.Click(IDOK);
    });
    CString name;
    ASSERT_TRUE(EditDefinitionFile(*session, 1, name));
    EXPECT_EQ(name, "辞任の通知");
    // The name typed in the editor must reach three places: the returned text, the display name of
    // the list row, and the second field of the new file's header.
    EXPECT_EQ(session->assign.GetAt(1)->displayName, "辞任の通知");
    EXPECT_EQ(CString(ReadTemplate("ABC.TXT")), "共通処理,辞任の通知,ABC.rtf,ABC,0,0,0\r\n#IGNORE \"甲,乙\"\r\n");
}

TEST_F(DialogTest, WizardRowsWriteTheirLines) {
    // Each case is a command row, the arguments typed and the exact line expected. Text arguments
    // are quoted and joined by commas, the number of #MONEY_FORMAT stays bare, and a command
    // without arguments keeps the space after its name.
    struct Case {
        int row;
        std::vector<const char*> args;
        const char* line;
    } cases[] = {
        {0, {"宛先", "宛先は？", "株式会社"}, "#INPUT_STR \"宛先\",\"宛先は？\",\"株式会社\""},
        {4, {"A", "B", "C", "D"}, "#SEL_REPLACE \"A\",\"B\",\"C\",\"D\""},
        {6, {}, "#SEL_COURT "},
        {10, {"甲,乙"}, "#IGNORE \"甲,乙\""},
        {12, {}, "#COLOR "},
        {13, {"1"}, "#MONEY_FORMAT 1"},
    };
    for (const Case& c : cases) {
        CAddScript dlg;
        Ui().OnDialog(CAddScript::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(static_cast<CAddScript&>(d.Dialog()).m_row, -1);
            d.Select(CAddScript::IDC_COMMAND, c.row);
            // The argument fields are reached by counting up from IDC_ARG1, so their control ids
            // must stay consecutive.
            for (size_t i = 0; i < c.args.size(); ++i) d.SetText(CAddScript::IDC_ARG1 + (int)i, c.args[i]);
            if (c.row == 13) {
                EXPECT_TRUE(Shot(&d.Dialog(), "addscript.png"));
            }
            d.Click(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_line, c.line);
    }
    // OK without a command writes nothing and stays open.
    Ui().Reset();
    CAddScript none;
    Ui().OnDialog(CAddScript::IDD, [](CDialogDriver& d) {
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    EXPECT_EQ(Boxes(), (std::vector<CString>{"命令を選択してください"}));
}

}  // namespace

// ---------------------------------------------------------------- a document's number question

// A number a document asks for is read where it is typed: one that is no number, or no number the
// script can hold, is refused in the box with the text kept; what the box took goes to the document
// as the number read, in ASCII digits (the document writes its own width).
TEST_F(DialogTest, ANumberTheDocumentAsksForIsReadInItsBox) {
    // Full-width digits and outer blanks are accepted and come back tidied: １２，３４５ gives 12,345.
    // An empty field is a valid answer. 1,00 is refused because the comma does not split off three
    // digits, and 99999999999 is a number but too large, so it has its own message.
    struct {
        const char* typed;
        const char* answer;   // nullptr: refused
        const char* refusal;  // the one message of a refusal
    } cases[] = {
        {"１２，３４５", "12,345", nullptr},
        {" 3 ", "3", nullptr},
        {"-1,500", "-1,500", nullptr},
        {"1.5", "1.5", nullptr},
        {"", "", nullptr},
        {"12a", nullptr, "数値を入力してください。"},
        {"1,00", nullptr, "数値を入力してください。"},
        {"三", nullptr, "数値を入力してください。"},
        {"99999999999", nullptr, "数値が大きすぎます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        bool ended = false;
        CString kept;
        Ui().OnDialog(CInputNum::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CInputBox::IDC_PROMPT), "支払回数");
            EXPECT_EQ(d.Text(CInputNum::IDC_VALUE), "0");
            d.SetText(CInputNum::IDC_VALUE, c.typed);
            d.Click(IDOK);
            // Whether the dialog has ended right after OK tells acceptance from refusal. After a
            // refusal the text still in the field is noted and the dialog is cancelled, since the
            // question would otherwise not return.
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(CInputNum::IDC_VALUE);
            d.Click(IDCANCEL);
        });
        // The starting text shows whether the question touched the answer: after a refusal
        // followed by Cancel it must still read "unchanged".
        CString answer = "unchanged";
        const bool ok = session->host.questions.inputNumber("支払回数", "0", answer);
        EXPECT_EQ(ok, c.answer != nullptr);
        EXPECT_EQ(ended, c.answer != nullptr);
        if (c.answer) {
            EXPECT_EQ(answer, c.answer);
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            continue;
        }
        EXPECT_EQ(answer, "unchanged");
        EXPECT_EQ(kept, c.typed);
        // The count is asserted before the first message is read, as there would be nothing to
        // index if none had been shown.
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, c.refusal);
    }
}
