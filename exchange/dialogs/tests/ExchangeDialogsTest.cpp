// The backup dialogs driven as the user would: the stored place, the choices, the browse button.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "controls/FolderDialog.h"
#include "controls/ProgressWnd.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "exchange/Backup.h"
#include "exchange/dialogs/BackupDialogs.h"
#include "exchange/dialogs/ChangeFolder.h"
#include "model/AppServices.h"
#include "model/CaseFiles.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

TEST(BackupDir, ShowsTheStoredPlaceAndKeepsTheNewOne) {
    RegisterExchangeDialogsResources();
    CSettingsStore::Instance().WriteProfileString("env", "BACKUP", "F:");
    TempFolder place;
    WriteBytes(place / "VELTO.LZH", "x");  // the chooser takes only a folder that holds a file
    UiInput::OnFolderChooser([&](CFolderChooser& c) {
        c.Choose(place.Path());
        c.PressOK();
    });
    Ui().OnDialog(CBackupDir::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "データのバックアップと復旧");
        EXPECT_EQ(d.Text(CBackupDir::IDC_LOCATION), "F:");
        EXPECT_TRUE(d.IsChecked(CBackupDir::IDC_MODE_SAVE));
        for (int id : {CBackupDir::IDC_DEBTORS, CBackupDir::IDC_DOCUMENTS, CBackupDir::IDC_CREDITORS, CBackupDir::IDC_OTHER,
                       CBackupDir::IDC_SCHEDULES, CBackupDir::IDC_TEMPLATES})
            EXPECT_TRUE(d.IsChecked(id)) << id;
        EXPECT_EQ(d.Text(CBackupDir::IDC_DEBTORS), "債務者データ（*.CUS）");
        CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("backup.png"));
        d.Check(CBackupDir::IDC_MODE_RESTORE);
        d.Check(CBackupDir::IDC_DOCUMENTS, false);
        d.Click(CBackupDir::IDC_BROWSE);
        EXPECT_EQ(d.Text(CBackupDir::IDC_LOCATION), place.Path());
        // The browse button keeps what was changed before it.
        EXPECT_FALSE(d.IsChecked(CBackupDir::IDC_DOCUMENTS));
        d.Click(IDOK);
    });
    CBackupDir dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nMode, 1);
    EXPECT_EQ(dlg.m_bDocuments, 0);
    EXPECT_EQ(dlg.m_bDebtors, 1);
    EXPECT_EQ(dlg.m_strLocation, place.Path());
    EXPECT_EQ(CSettingsStore::Instance().GetProfileString("env", "BACKUP", ""), place.Path());
}

TEST(BackupDir, OffersAFolderOfThisSystemBeforeOneIsChosen) {
    RegisterExchangeDialogsResources();
    CSettingsStore::Instance().WriteProfileString("env", "BACKUP", nullptr);
    Ui().OnDialog(CBackupDir::IDD, [](CDialogDriver& d) {
        EXPECT_NE(d.Text(CBackupDir::IDC_LOCATION), "C:");
        EXPECT_TRUE(BackupLocationExists(d.Text(CBackupDir::IDC_LOCATION)));
        d.Click(IDCANCEL);
    });
    CBackupDir dlg;
    dlg.DoModal();
}

TEST(BackupDir, CancelKeepsTheStoredPlace) {
    RegisterExchangeDialogsResources();
    CSettingsStore::Instance().WriteProfileString("env", "BACKUP", "G:");
    Ui().OnDialog(CBackupDir::IDD, [](CDialogDriver& d) {
        d.SetText(CBackupDir::IDC_LOCATION, "H:");
        d.Click(IDCANCEL);
    });
    CBackupDir dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(CSettingsStore::Instance().GetProfileString("env", "BACKUP", ""), "G:");
}

TEST(BackupPlace, StartsAtTheStoredPlaceAndNeverWritesItBack) {
    RegisterExchangeDialogsResources();
    CSettingsStore::Instance().WriteProfileString("env", "BACKUP", "E:");
    TempFolder place;
    WriteBytes(place / "VELTO.LZH", "x");
    Ui().OnDialog(CBackupPlace::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "バックアップファイルの指定");
        EXPECT_EQ(d.Text(CBackupPlace::IDC_LOCATION), "E:");
        d.SetText(CBackupPlace::IDC_LOCATION, place.Path());
        d.Click(IDOK);
    });
    CBackupPlace dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strLocation, place.Path());
    EXPECT_EQ(CSettingsStore::Instance().GetProfileString("env", "BACKUP", ""), "E:");
}

// A place that cannot serve (no such folder to back up to, no VELTO.LZH to restore from, a relative
// folder that names whatever folder the program runs in, even one holding the backup) is told in its
// box, the dialog kept open on the text typed, and nothing stored.
TEST(BackupPlace, APlaceThatCannotServeIsToldInItsBox) {
    RegisterExchangeDialogsResources();
    TempFolder empty;
    const CString missing = empty.Path("なし");
    TempFolder held;
    WriteBytes(held / "VELTO.LZH", "x");
    const CString relative = FromNativePath(
        std::filesystem::relative(std::string(ToNativePath(held.Path()))).string());
    ASSERT_FALSE(relative.IsEmpty());
    const CString relativeRefusal = "外部ディスクの場所は完全なパスで入力してください。相対パスはプログラムの作業フォルダを指します。";
    struct {
        UINT dialog;
        int box;
        CString typed;
        CString message;
    } cases[] = {{CBackupDir::IDD, CBackupDir::IDC_LOCATION, missing, "外部ディスクの場所が見つかりません：" + missing},
                 {CBackupDir::IDD, CBackupDir::IDC_LOCATION, "", "外部ディスクの場所が見つかりません："},
                 {CBackupPlace::IDD, CBackupPlace::IDC_LOCATION, missing, "VELTO.LZHがありません"},
                 {CBackupPlace::IDD, CBackupPlace::IDC_LOCATION, empty.Path(), "VELTO.LZHがありません"},
                 {CBackupDir::IDD, CBackupDir::IDC_LOCATION, ".", relativeRefusal},
                 {CBackupDir::IDD, CBackupDir::IDC_LOCATION, relative, relativeRefusal},
                 {CBackupPlace::IDD, CBackupPlace::IDC_LOCATION, relative, relativeRefusal}};
    for (const auto& c : cases) {
        CSettingsStore::Instance().WriteProfileString("env", "BACKUP", "E:");
        Ui().Reset();
        bool open = false;
        Ui().OnDialog(c.dialog, [&](CDialogDriver& d) {
            d.SetText(c.box, c.typed);
            d.Click(IDOK);
            open = !d.Dialog().IsEnded();
            if (open) {
                EXPECT_EQ(d.Text(c.box), c.typed);
                d.End(IDCANCEL);
            }
        });
        if (c.dialog == CBackupDir::IDD) {
            CBackupDir dlg;
            dlg.DoModal();
        } else {
            CBackupPlace dlg;
            dlg.DoModal();
        }
        EXPECT_TRUE(open) << c.dialog << " " << c.typed.GetString();
        EXPECT_EQ(Ui().MessageBoxes().size(), 1u) << c.dialog;
        EXPECT_EQ(Ui().LastMessageBoxText(), c.message);
        EXPECT_EQ(CSettingsStore::Instance().GetProfileString("env", "BACKUP", ""), "E:");
    }
}

TEST(ChangeFolder, TakesTheOldAndTheNewFolder) {
    RegisterExchangeDialogsResources();
    Ui().OnDialog(CChangeFolder::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "画像の保存先フォルダの変更");
        EXPECT_EQ(d.Text(CChangeFolder::IDC_OLD), "photo");
        d.SetText(CChangeFolder::IDC_NEW, "画像");
        d.Click(IDOK);
    });
    CChangeFolder dlg;
    dlg.m_strOld = "photo";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strNew, "画像");
}

// No folder to move from names none (an empty text begins every path): told on the old folder's box,
// the dialog kept open with what was typed.
TEST(ChangeFolder, AnEmptyOldFolderIsToldInItsBox) {
    RegisterExchangeDialogsResources();
    Ui().Reset();
    bool open = false;
    Ui().OnDialog(CChangeFolder::IDD, [&](CDialogDriver& d) {
        d.SetText(CChangeFolder::IDC_NEW, "画像");
        d.Click(IDOK);
        open = !d.Dialog().IsEnded();
        if (open) {
            EXPECT_EQ(d.Text(CChangeFolder::IDC_NEW), "画像");
            d.End(IDCANCEL);
        }
    });
    CChangeFolder dlg;
    dlg.DoModal();
    EXPECT_TRUE(open);
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "元のフォルダ名を入力してください");
}

// Every debtor's picture path moves to the new folder; the clerk sees the dialog and "変更しました",
// never a message for a case opened only to look at its picture.
TEST(ChangeFolder, MovesEveryPictureWithOnlyItsOwnMessages) {
    RegisterExchangeDialogsResources();
    Ui().Reset();
    TempFolder data;
    CAppServices services;
    CCustPtrArray list;
    services.custList = &list;
    SetAppServices(&services);
    const char* photos[] = {"", "photo\\1.jpg", "C:\\old\\photo\\2.jpg", "photo\\3.jpg"};
    for (int i = 0; i < (int)std::size(photos); ++i) {
        CCust c;
        c.ID = 100 + i;
        c.Name.Format("債務者%d", i);
        c.photoFile = photos[i];
        c.filePath = data.Path(std::to_string(100 + i).append(".CUS").c_str());
        ASSERT_TRUE(c.SaveToFile());
        auto* entry = new CCust;
        entry->filePath = c.filePath;
        list.Add(entry);
    }
    Ui().OnDialog(CChangeFolder::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CChangeFolder::IDC_OLD), "photo\\");  // the folder of the first picture
        d.SetText(CChangeFolder::IDC_NEW, "画像\\");
        d.Click(IDOK);
    });
    ChangeImageFolder(nullptr);
    std::vector<CString> boxes;
    for (const auto& b : Ui().MessageBoxes()) boxes.push_back(b.text);
    EXPECT_EQ(boxes, std::vector<CString>{"変更しました"});
    const char* moved[] = {"", "画像\\1.jpg", "C:\\old\\画像\\2.jpg", "画像\\3.jpg"};
    for (int i = 0; i < (int)std::size(moved); ++i) {
        CCust read;
        read.filePath = list[i]->filePath;
        ASSERT_EQ(read.ReloadIfNewer(true), 1);
        EXPECT_EQ(read.photoFile, moved[i]) << i;
    }
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
    SetAppServices(nullptr);
}

// A case another PC holds is passed over, whether the clerk chose to open it read-only or not at all:
// its picture path stays as the file holds it, in the file and in the list, nothing is left marked to
// save, and the closing message names it when its picture was to move. A deleted case is no one's.
TEST(ChangeFolder, ACaseNotHeldIsPassedOverAndNamed) {
    const CString passedOver = "変更しました\n\n次の債務者は他のPCで使用中などのため、画像の保存先を変更していません。\n債務者1";
    struct Case {
        const char* what;
        int answer;           // to the question while another PC holds the second case; 0: not held
        const char* picture;  // the second case's picture
        bool withdrawn;
        const char* box;
        bool asked;  // a case whose picture stays where it is is never held: no question for it
        const char* gone = nullptr;  // the other PC deletes the case while the clerk is asked: told so, once
    } cases[] = {
        {"deleted while asked", CCustLock::answerRetry, "photo\\1.jpg", false, "変更しました", true,
         "債務者'債務者1'はもう一覧にありません"},
        {"read-only", CCustLock::answerReadOnly, "photo\\1.jpg", false, passedOver, true},
        {"cancelled", CCustLock::answerCancel, "photo\\1.jpg", false, passedOver, true},
        {"read-only, nothing to move", CCustLock::answerReadOnly, "other\\1.jpg", false, "変更しました", false},
        {"deleted", 0, "photo\\1.jpg", true, "変更しました", false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        RegisterExchangeDialogsResources();
        Ui().Reset();
        TempFolder data;
        CAppServices services;
        CCustPtrArray list;
        services.custList = &list;
        std::vector<CString> asked;
        CFile other;  // another PC's hold on the second case
        services.askWhenHeld = [&](const CString& name) {
            asked.push_back(name);
            if (t.gone) {
                other.Close();
                std::filesystem::remove(ToNativePath(list[1]->filePath));
            }
            return t.answer;
        };
        SetAppServices(&services);
        for (int i = 0; i < 2; ++i) {
            CCust c;
            c.ID = 200 + i;
            c.Name.Format("債務者%d", i);
            c.photoFile = i == 0 ? "photo\\1.jpg" : t.picture;
            if (i == 1 && t.withdrawn) c.flags |= CCust::flagWithdrawn;
            c.filePath = data.Path(std::to_string(200 + i).append(".CUS").c_str());
            ASSERT_TRUE(c.SaveToFile());
            auto* entry = new CCust;
            entry->filePath = c.filePath;
            entry->ID = c.ID;
            entry->Name = c.Name;
            list.Add(entry);
        }
        if (t.answer) {
            ASSERT_TRUE(other.Open(list[1]->filePath, CFile::modeWrite | CFile::shareDenyWrite));
        }
        Ui().OnDialog(CChangeFolder::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CChangeFolder::IDC_OLD), "photo\\");
            d.SetText(CChangeFolder::IDC_NEW, "画像\\");
            d.Click(IDOK);
        });
        ChangeImageFolder(nullptr);
        if (other.IsOpen()) other.Close();
        EXPECT_EQ(asked, t.asked ? std::vector<CString>{"債務者1"} : std::vector<CString>{});
        std::vector<CString> boxes;
        for (const auto& b : Ui().MessageBoxes()) boxes.push_back(b.text);
        const std::vector<CString> want = t.gone ? std::vector<CString>{t.gone, t.box} : std::vector<CString>{t.box};
        EXPECT_EQ(boxes, want);
        EXPECT_EQ(list[0]->photoFile, "画像\\1.jpg");
        EXPECT_FALSE(list[1]->IsModified());
        CCust read;
        read.filePath = list[1]->filePath;
        if (!t.gone) {
            ASSERT_EQ(read.ReloadIfNewer(true), 1);
            EXPECT_EQ(read.photoFile, t.picture);
        }
        for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
        SetAppServices(nullptr);
    }
}

// Only the cases whose picture path holds the old folder are held, backed up and written; every other
// case file keeps its bytes and gets no backup copy, also one whose other texts hold the folder's name.
// When no picture held it, the clerk is told that nothing was changed.
TEST(ChangeFolder, WritesOnlyTheCasesWhosePictureMoves) {
    struct Office {
        const char* what;
        std::vector<const char*> photos;
        const char* offered;  // the old folder the dialog offers; the clerk types "photo\\" there
        const char* box;
        std::vector<bool> written;
    } offices[] = {
        {"one picture to move", {"", "other\\2.jpg", "photo\\3.jpg", ""}, "other\\", "変更しました",
         {false, false, true, false}},
        {"no picture at all", {"", "", "", ""}, "", "変更しません", {false, false, false, false}},
        {"no picture in the folder", {"", "other\\2.jpg", "", ""}, "other\\", "変更しません",
         {false, false, false, false}},
    };
    for (const Office& o : offices) {
        SCOPED_TRACE(o.what);
        RegisterExchangeDialogsResources();
        Ui().Reset();
        TempFolder data;
        CAppServices services;
        CCustPtrArray list;
        services.custList = &list;
        SetAppServices(&services);
        std::vector<std::string> before;
        for (int i = 0; i < (int)o.photos.size(); ++i) {
            CCust c;
            c.ID = 300 + i;
            c.Name.Format("債務者%d", i);
            c.photoFile = o.photos[(size_t)i];
            // The folder's name in another text of the case: read, never held.
            if (i == 3) c.Comment = "photo\\ に写真あり";
            c.filePath = data.Path(std::to_string(300 + i).append(".CUS").c_str());
            ASSERT_TRUE(c.SaveToFile());
            before.push_back(ReadBytes(ToNativePath(c.filePath)));
            auto* entry = new CCust;
            ASSERT_TRUE(entry->LoadHeader(c.filePath));
            list.Add(entry);
        }
        Ui().OnDialog(CChangeFolder::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CChangeFolder::IDC_OLD), o.offered);
            d.SetText(CChangeFolder::IDC_OLD, "photo\\");
            d.SetText(CChangeFolder::IDC_NEW, "画像\\");
            d.Click(IDOK);
        });
        ChangeImageFolder(nullptr);
        std::vector<CString> boxes;
        for (const auto& b : Ui().MessageBoxes()) boxes.push_back(b.text);
        EXPECT_EQ(boxes, std::vector<CString>{o.box});
        for (int i = 0; i < (int)o.photos.size(); ++i) {
            SCOPED_TRACE(i);
            const CString path = list[i]->filePath;
            EXPECT_EQ(std::filesystem::exists(ToNativePath(MakeBakPath(path))), o.written[(size_t)i]);
            if (o.written[(size_t)i]) {
                CCust read;
                read.filePath = path;
                ASSERT_EQ(read.ReloadIfNewer(true), 1);
                EXPECT_EQ(read.photoFile, "画像\\3.jpg");
            } else {
                EXPECT_EQ(ReadBytes(ToNativePath(path)), before[(size_t)i]);
            }
        }
        for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
        SetAppServices(nullptr);
    }
}

// A backup shows the program's progress window over the main window while it works; 中止 there
// stops it, and the main window takes input again afterwards.
TEST(BackupProgress, ShowsTheWorkAndStopsAtCancel) {
    RegisterExchangeDialogsResources();
    Ui().Reset();
    TempFolder office, usb;
    CBackupFolders folders;
    folders.data = office.Path("DATA");
    folders.sch = office.Path("SCH");
    folders.schShare = office.Path("SCH_SHARE");
    folders.doc = office.Path("DOC");
    folders.templ = office.Path("TEMPLATE");
    folders.other = office.Path("OTHER");
    for (const char* n : {"DATA", "SCH", "SCH_SHARE", "DOC", "TEMPLATE", "OTHER"})
        std::filesystem::create_directories(office / n);
    WriteBytes(office / "DATA/00000001.CUS", "case");
    WriteBytes(office / "DOC/letter.rtf", "letter");
    CBackupChoice choice;
    choice.location = usb.Path();
    CBackupPlace owner;
    ASSERT_TRUE(owner.Create(CBackupPlace::IDD, nullptr));
    const int showAfter = CProgressWnd::s_showAfterMs;
    CProgressWnd::s_showAfterMs = 0;
    std::vector<CString> texts;
    bool ownerDisabled = false;
    CProgressWnd::s_onShownForTest = [&](CProgressWnd& w) {
        texts.push_back(w.GetDlgItem(CProgressWnd::IDC_TEXT)->GetWindowText());
        ownerDisabled = !owner.IsWindowEnabled();
        CUiDriver::SaveWindowImage(&w, CUiDriver::ScreenshotPath("backup-progress.png"));
        static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
    };
    const CBackupOutcome saved = RunBackupShowingProgress(&owner, choice, folders);
    choice.mode = 1;
    const CBackupOutcome restored = RunBackupShowingProgress(&owner, choice, folders);
    CProgressWnd::s_onShownForTest = nullptr;
    CProgressWnd::s_showAfterMs = showAfter;
    EXPECT_EQ(texts, (std::vector<CString>{"データをバックアップしています...", "データを復旧しています..."}));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    for (const CBackupOutcome& o : {saved, restored}) {
        EXPECT_TRUE(o.stopped);
        EXPECT_EQ(o.failures, 7) << o.failureText;
    }
    EXPECT_TRUE(NamesIn(usb.Native()).empty());
    owner.DestroyWindow();
}
