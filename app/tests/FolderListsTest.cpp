// The lists of the DATA and OTHER folders that the program holds while the clerk changes those folders
// in the options: each one the program uses next is the new folder's alone.
#include <gtest/gtest.h>

#include <utime.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/VeltoApp.h"
#include "app/options/OptionsApply.h"
#include "app/tests/AppFixture.h"
#include "controls/ControlServices.h"
#include "core/Archive.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/String.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/ButtonName.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "masters/CreditDatabase.h"
#include "masters/ListFile.h"
#include "masters/Masters.h"
#include "schedule/ToDo.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "online/AutoVersionUp.h"
#include "model/Credit.h"
#include "model/MasterRecords.h"
#include "testing/MessageBoxDriver.h"
#include "testing/UiDriver.h"
#include "workflows/billing/Alerts.h"
#include "workflows/billing/Kamoku.h"
#include "workflows/billing/dialogs/LedgerDialogs.h"
#include "workflows/rehabilitation/LifeCost.h"

namespace {

// One list or table of the DATA or OTHER folder: what the program holds of it at its next use, and a
// record the clerk adds (written as the program writes it: at the folder change, or at once; for a
// list the program only reads, the office's own file).
struct FolderListHeldRow {
    const char* file;
    bool inData;  // DATA folder, else OTHER
    std::function<std::vector<CString>(CVeltoApp&)> names;
    // Answers the record's id; 0 for a list without ids.
    std::function<int(CVeltoApp&, const CString& name)> add;
    int firstId;  // 0: a list without ids
};

const std::vector<FolderListHeldRow>& HeldFolderListRows() {
    static const std::vector<FolderListHeldRow> rows = {
        {"ALART.LST", false,
         [](CVeltoApp& app) {
             CPenaltyRuleList& list = app.m_alertRules;
             if (list.rules.GetSize() == 0) list.EnsurePresent(AppFolders().otherFolder);
             std::vector<CString> out;
             for (INT_PTR i = 0; i < list.rules.GetSize(); ++i) out.push_back(list.rules[i]->Description);
             return out;
         },
         [](CVeltoApp& app, const CString& name) {
             auto* rule = new CPenaltyRule;
             rule->Kind = (BYTE)(10 + app.m_alertRules.rules.GetSize());
             rule->Days = 5;
             rule->Description = name;
             app.m_alertRules.rules.Add(rule);
             AppServices().dirtyMask |= 0x80;
             return 0;
         },
         0},
        {"ASSIGN.LST", false,
         [](CVeltoApp&) {
             CDocumentSession& session = *DocumentSession();
             session.RefreshHost();
             session.assign.EnsureLoaded();
             std::vector<CString> out;
             for (int i = 0; i < session.assign.GetSize(); ++i) out.push_back(session.assign.GetAt(i)->displayName);
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             DocumentSession()->assign.Add(new CGenItem("債務者", "書類", name, "OWN.DEF", "", 0));
             AppServices().dirtyMask |= CAssignList::kDirtyBit;
             return 0;
         },
         0},
        {"BUTTON.LST", false,
         [](CVeltoApp&) {
             CDocumentSession& session = *DocumentSession();
             session.RefreshHost();
             session.buttons.Refresh();  // as a page puts the captions on its buttons
             std::vector<CString> out;
             for (const CButtonName* b : session.buttons.m_records) out.push_back(b->caption);
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             CButtonNameList& buttons = DocumentSession()->buttons;
             buttons.Rename(455, 1000 + (int)buttons.m_records.size(), "書類", name);
             return 0;
         },
         0},
        {"HONTEN.LST", false,
         [](CVeltoApp&) {
             CHontenDatabase& honten = Masters().honten;
             honten.EnsureLoaded();
             std::vector<CString> out;
             for (INT_PTR i = 0; i < honten.Main().GetSize(); ++i) out.push_back(honten.Main()[i]->name);
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             CHontenDatabase& honten = Masters().honten;
             auto* h = new CHonten;
             h->id = honten.MakerIdsGiven() + 1;
             h->name = name;
             honten.Main().Add(h);
             AppServices().dirtyMask |= CHontenDatabase::kDirtyHonten;
             return h->id;
         },
         1},
        {"UHONTEN.LST", true,
         [](CVeltoApp&) {
             CHontenDatabase& honten = Masters().honten;
             if (honten.User().IsEmpty()) honten.LoadUserHonten();
             std::vector<CString> out;
             for (INT_PTR i = 0; i < honten.User().GetSize(); ++i) out.push_back(honten.User()[i]->name);
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             CHontenDatabase& honten = Masters().honten;
             auto* h = new CHonten;
             h->id = honten.NewUserId();
             h->name = name;
             honten.User().Add(h);
             AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
             return h->id;
         },
         CHontenDatabase::kFirstUserId},
        // The index holds no names: 甲 stands as the entry of code 4097, 乙 as 4098, 丙 as 4099.
        {"CREDIT.IDX", true,
         [](CVeltoApp&) {
             CCreditDatabase& db = Masters().credits;
             if (db.Index().entries.IsEmpty() && db.CheckIndexFile()) db.LoadIndex();  // as the creditors' load
             std::vector<CString> out;
             for (INT_PTR i = 0; i < db.Index().entries.GetSize(); ++i) {
                 const int code = db.Index().entries[i]->code;
                 out.push_back(code == 4097 ? "甲" : code == 4098 ? "乙" : code == 4099 ? "丙" : "");
             }
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             // As a rebuild of the index adds a maker's new creditor.
             auto* entry = new CMyIndex;
             entry->code = name == "甲" ? 4097 : name == "乙" ? 4098 : 4099;
             CCreditIndex& index = Masters().credits.Index();
             index.entries.Add(entry);
             index.map.SetAt(entry->code, (int)index.entries.GetSize() - 1);
             AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
             return 0;
         },
         0},
        {"COURT.LST", false,
         [](CVeltoApp&) {
             CCourtDatabase& courts = Masters().courts;
             if (courts.Courts().IsEmpty()) courts.LoadCourts();
             std::vector<CString> out;
             for (INT_PTR i = 0; i < courts.Courts().GetSize(); ++i) out.push_back(courts.Courts()[i]->name);
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             CCourtDatabase& courts = Masters().courts;
             auto* c = new CCourt;
             c->id = courts.NewCourtId();
             c->name = name;
             courts.Courts().Add(c);
             courts.courtsPending = 1;
             AppServices().dirtyMask |= 0x20;
             return c->id;
         },
         CCourtDatabase::kFirstOfficeCourtId},
        {"COURTSUB.LST", false,
         [](CVeltoApp&) {
             CCourtDatabase& courts = Masters().courts;
             if (courts.Subs().IsEmpty()) courts.LoadCourtSubs();
             std::vector<CString> out;
             for (INT_PTR i = 0; i < courts.Subs().GetSize(); ++i) out.push_back(courts.Subs()[i]->name);
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             CCourtDatabase& courts = Masters().courts;
             auto* sub = new CCourtSub;
             sub->courtId = 1;
             sub->name = name;
             courts.Subs().Add(sub);
             courts.subsPending = 1;
             AppServices().dirtyMask |= 0x20;
             return 0;
         },
         0},
        {"COMAKER.LST", true,
         [](CVeltoApp&) {
             CComakerDatabase& comakers = Masters().comakers;
             comakers.EnsureLoaded();
             std::vector<CString> out;
             for (INT_PTR i = 0; i < comakers.List().GetSize(); ++i) out.push_back(comakers.List()[i]->name);
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             CComaker2 guarantor;
             guarantor.name = name;
             guarantor.address = "東京都";
             const CComaker2* added = Masters().comakers.Add(guarantor);
             return added ? added->id : -1;
         },
         1},
        {"TERASU.LST", false,
         [](CVeltoApp&) {
             CTerasuDatabase& terasu = Masters().terasu;
             if (terasu.List().GetSize() == 0) terasu.Load();
             std::vector<CString> out;
             for (INT_PTR i = 0; i < terasu.List().GetSize(); ++i) out.push_back(terasu.List()[i]->officialName);
             return out;
         },
         [](CVeltoApp&, const CString& name) {
             CTerasuDatabase& terasu = Masters().terasu;
             auto* office = new CCredit;
             office->code = (int)terasu.List().GetSize() + 1;
             office->officialName = name;
             terasu.List().Add(office);
             EXPECT_TRUE(terasu.Save());
             return 0;
         },
         0},
        {"KAMOKU.LST", false,
         [](CVeltoApp&) {
             CKamokuList& kamoku = BillingKamokuList();
             kamoku.Refresh(AppFolders().otherFolder);  // as the payment dialog opens
             std::vector<CString> out;
             for (INT_PTR i = 0; i < kamoku.items.GetSize(); ++i) out.push_back(kamoku.items[i]);
             return out;
         },
         // The office edits the file itself: the program only reads it.
         [](CVeltoApp&, const CString& name) {
             CFile file;
             EXPECT_TRUE(file.Open(AppFolders().otherFolder + "/KAMOKU.LST", CFile::modeCreate | CFile::modeWrite));
             CArchive ar(&file, CArchive::store);
             ar << (WORD)2 << CString("返済") << name;
             ar.Close();
             file.Close();
             // Every folder's file as old as the others: only the folder tells them apart.
             const CString path = AppFolders().otherFolder + "/KAMOKU.LST";
             const utimbuf times{1700000000, 1700000000};
             EXPECT_EQ(0, ::utime(path.GetString(), &times));
             return 0;
         },
         0},
        {"GINKOU.CSV", false,
         [](CVeltoApp&) {
             // As an account editor offers them (read when the folder has them).
             IBankList& banks = *ControlServices().banks;
             if (PathExists(AppFolders().otherFolder + "/GINKOU.CSV")) banks.EnsureLoaded();
             std::vector<CString> out;
             for (const CBankEntry& bank : banks.Banks()) out.push_back(bank.name);
             return out;
         },
         // The maker's lists of the folder: one bank named name, with one branch.
         [](CVeltoApp&, const CString& name) {
             const std::string folder = AppFolders().otherFolder.GetString();
             std::ofstream(folder + "/GINKOU.CSV", std::ios::binary) << "1,ｷﾞﾝｺｳ," << name.GetString() << "\r\n";
             std::ofstream(folder + "/SITEN.CSV", std::ios::binary) << "1,1,ﾎﾝﾃﾝ,本店\r\n";
             return 0;
         },
         0},
        {"KubunCost.csv", false,
         [](CVeltoApp&) {
             CLifeCost& costs = LifeCost();
             costs.EnsureLoaded([](const CString&, UINT) { return IDOK; });  // as a computation starts
             std::vector<CString> out;
             for (const CKubunCost& row : costs.kubun) out.push_back(row.municipality);
             return out;
         },
         // The four living-cost tables, the municipality of the one region row named name.
         [](CVeltoApp&, const CString& name) {
             const std::string folder = AppFolders().otherFolder.GetString();
             std::ofstream(folder + "/KubunCost.csv", std::ios::binary) << "東京都," << name.GetString() << ",1,1,1,1,1,1,1,1\r\n";
             for (const char* table : {"PersonCost.csv", "FamilyCost.csv", "JobCost.csv"})
                 std::ofstream(folder + "/" + table, std::ios::binary) << "1,1,1,1,1,1,1\r\n";
             return 0;
         },
         0},
        {"TODO_RULE.LST", true,
         [](CVeltoApp& app) {
             // Read as the start reads them.
             if (app.m_toDoRules.Rules().m_rules.empty()) app.m_toDoRules.Load(AppFolders().dataFolder);
             std::vector<CString> out;
             for (const auto& rule : app.m_toDoRules.Rules().m_rules) out.push_back(rule->m_strName);
             return out;
         },
         [](CVeltoApp& app, const CString& name) {
             auto rule = std::make_unique<CToDoRuleMain>();
             rule->m_strName = name;
             app.m_toDoRules.Rules().m_rules.push_back(std::move(rule));
             EXPECT_TRUE(app.m_toDoRules.Save(AppFolders().dataFolder));  // as the chart saves them after the dialog
             return 0;
         },
         0},
    };
    return rows;
}

bool Holds(const std::vector<CString>& names, const char* name) {
    return std::find(names.begin(), names.end(), CString(name)) != names.end();
}

class FolderListsHeld : public CAppFixture {
public:
    void SwitchTo(const FolderListHeldRow& row, const std::string& folder) {
        COptionRecord before;
        FillOptionRecord(app, before);
        COptionRecord after = before;
        (row.inData ? after.data : after.other) = folder.c_str();
        ApplyOptionRecord(app, before, after, nullptr);
        ASSERT_EQ(row.inData ? AppFolders().dataFolder : AppFolders().otherFolder, CString(folder.c_str()));
    }
};

// The clerk adds to a list in folder A, changes to B (no list yet), adds there, and goes back to A and
// to B again: each time, the list the program uses holds the records of that folder alone, and the ids
// a folder without a list gives start from the first.
TEST_F(FolderListsHeld, EachListIsTheNewFoldersAlone) {
    RegisterAllAppCommands();
    Start();
    ASSERT_NE(DocumentSession(), nullptr);
    for (const FolderListHeldRow& row : HeldFolderListRows()) {
        SCOPED_TRACE(row.file);
        const std::string a = dir / (std::string(row.file) + "-A"), b = dir / (std::string(row.file) + "-B");
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b);

        SwitchTo(row, a);
        EXPECT_FALSE(Holds(row.names(app), "甲"));
        const int firstA = row.add(app, "甲");
        if (row.firstId) {
            EXPECT_EQ(row.firstId, firstA);
        }

        SwitchTo(row, b);  // a folder without the list
        std::vector<CString> held = row.names(app);
        EXPECT_FALSE(Holds(held, "甲"));
        const int firstB = row.add(app, "乙");
        if (row.firstId) {
            EXPECT_EQ(row.firstId, firstB);
        }

        SwitchTo(row, a);  // back: its own list again
        held = row.names(app);
        EXPECT_TRUE(Holds(held, "甲"));
        EXPECT_FALSE(Holds(held, "乙"));

        SwitchTo(row, b);  // a folder with its own list
        held = row.names(app);
        EXPECT_TRUE(Holds(held, "乙"));
        EXPECT_FALSE(Holds(held, "甲"));
        EXPECT_EQ(AppServices().dirtyMask, 0u);
    }
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty()) << CUiDriver::Instance().LastMessageBoxText();
    CUiDriver::Instance().Reset();
}

// The new folder's file is damaged: the list the program uses there is none of the old folder's
// records, and going back writes nothing of the old folder's into the damaged file.
TEST_F(FolderListsHeld, ADamagedListOfTheNewFolderIsNotTheOldFolders) {
    RegisterAllAppCommands();
    Start();
    ASSERT_NE(DocumentSession(), nullptr);
    // A count no list holds: every reader stops at it.
    const std::string damaged("\xFF\xFF\xFF\xFF\xFF\xFF\x01\x02", 8);
    for (const FolderListHeldRow& row : HeldFolderListRows()) {
        SCOPED_TRACE(row.file);
        const std::string a = dir / (std::string(row.file) + "-damaged-A");
        const std::string b = dir / (std::string(row.file) + "-damaged-B");
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b);
        const std::string damagedPath = b + "/" + row.file;
        std::ofstream(damagedPath, std::ios::binary) << damaged;

        SwitchTo(row, a);
        row.add(app, "甲");
        EXPECT_TRUE(Holds(row.names(app), "甲"));  // held when the folder changes
        SwitchTo(row, b);
        EXPECT_FALSE(Holds(row.names(app), "甲"));

        SwitchTo(row, a);
        EXPECT_TRUE(Holds(row.names(app), "甲"));
        std::ifstream in(damagedPath, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
        AppServices().dirtyMask = 0;
    }
    CUiDriver::Instance().Reset();
}

// The clerk types the folder the program already uses in another form: a "\\" or "/" at its end,
// its last name in another case (the program finds the folder whatever the case), "." or "..", a
// doubled separator, or the path from the program's current folder. Nothing is saved or read again:
// a change not saved yet stays in the list, the file stays as it was, and the folder stays as the
// program had it.
TEST_F(FolderListsHeld, TheSameFolderTypedAnotherWayChangesNothing) {
    RegisterAllAppCommands();
    Start();
    ASSERT_NE(DocumentSession(), nullptr);
    for (const FolderListHeldRow& row : HeldFolderListRows()) {
        SCOPED_TRACE(row.file);
        const std::string a = dir / (std::string(row.file) + "-same");
        std::filesystem::create_directories(a);
        SwitchTo(row, a);
        row.add(app, "甲");
        const std::string file = a + "/" + row.file;
        auto bytes = [&file] {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        std::string otherCase = a;
        for (size_t i = a.rfind('/') + 1; i < otherCase.size(); ++i)
            otherCase[i] = (char)(std::islower((unsigned char)a[i]) ? std::toupper((unsigned char)a[i])
                                                                     : std::tolower((unsigned char)a[i]));
        const std::string name = std::filesystem::path(a).filename().string();
        for (const std::string& typed : {a + "/", a + "\\", otherCase, a + "/.", a + "/../" + name, a + "//",
                                         std::filesystem::relative(a).string()}) {
            SCOPED_TRACE(typed);
            // A list that writes its changes as it is read next (the captions) may have written them.
            const std::string before = bytes();
            const DWORD dirty = AppServices().dirtyMask;
            COptionRecord was;
            FillOptionRecord(app, was);
            COptionRecord now = was;
            (row.inData ? now.data : now.other) = typed.c_str();
            ApplyOptionRecord(app, was, now, nullptr);
            EXPECT_EQ(row.inData ? AppFolders().dataFolder : AppFolders().otherFolder, CString(a.c_str()));
            EXPECT_EQ(bytes(), before);
            EXPECT_EQ(AppServices().dirtyMask, dirty);
            EXPECT_TRUE(Holds(row.names(app), "甲"));
        }
        AppServices().dirtyMask = 0;
    }
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty()) << CUiDriver::Instance().LastMessageBoxText();
    CUiDriver::Instance().Reset();
}

// Beside the folder the program uses stands one whose name differs in case alone: typing it changes to
// it, and each keeps its own lists.
TEST_F(FolderListsHeld, AFolderWhoseNameDiffersInCaseAloneIsAnother) {
    RegisterAllAppCommands();
    Start();
    ASSERT_NE(DocumentSession(), nullptr);
    for (const FolderListHeldRow& row : HeldFolderListRows()) {
        SCOPED_TRACE(row.file);
        const std::string a = dir / (std::string(row.file) + "-case");
        std::string upper = a;
        for (size_t i = a.rfind('/') + 1; i < upper.size(); ++i) upper[i] = (char)std::toupper((unsigned char)a[i]);
        ASSERT_NE(upper, a);
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(upper);
        SwitchTo(row, a);
        row.add(app, "甲");
        SwitchTo(row, upper);
        EXPECT_FALSE(Holds(row.names(app), "甲"));
        SwitchTo(row, a);
        EXPECT_TRUE(Holds(row.names(app), "甲"));
        AppServices().dirtyMask = 0;
    }
    CUiDriver::Instance().Reset();
}

// Runs the program on folder (its DATA below it) in this process, does what step asks, and ends the run.
void RunProgramOn(const std::string& root, const std::string& folder, const std::function<void(CVeltoApp&)>& step) {
    std::filesystem::create_directories(folder + "/DATA");
    SetProgramFolderForTest(folder.c_str());
    CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)kExtNoUpdateCheck);
    CSettingsStore::Instance().WriteProfileString("env", "OTHER", folder.c_str());
    CSettingsStore::Instance().WriteProfileString("env", "DATA", (folder + "/DATA").c_str());
    CSettingsStore::Instance().WriteProfileString("env", "SCH", (root + "/SCH").c_str());
    if (!std::filesystem::exists(folder + "/USER.ENV")) {
        // A user who ran the program there before: the start asks nothing.
        SetAppServices(nullptr);
        UserEnv().env.Name = "山田一郎";
        UserEnv().current = 0;
        const CAppFolders saved = AppFolders();
        AppFolders().otherFolder = folder.c_str();
        ASSERT_TRUE(UserEnv().SaveUserFile());
        AppFolders() = saved;
        UserEnv().env.Name.Empty();
    }
    CVeltoApp app;
    const char* argv[] = {"velto", "/m"};
    app.SetCommandLine(2, const_cast<char**>(argv));
    ASSERT_TRUE(app.InitInstance());
    step(app);
    app.m_pMainWnd->DestroyWindow();
    app.ExitInstance();
    CUiDriver::Pump();
}

// The same when the program is started again in the same process on another program folder (DATA
// and OTHER below it), and then on the first one again.
TEST(FolderListsAtRestart, EachListIsTheStartedFoldersAlone) {
    const std::string root = testing::TempDir() + "velto_folder_lists_restart";
    std::system(("rm -rf '" + root + "' && mkdir -p '" + root + "/config'").c_str());
    CSettingsStore::Instance().SetFolder(root + "/config");
    RegisterAllAppCommands();
    for (const FolderListHeldRow& row : HeldFolderListRows()) {
        SCOPED_TRACE(row.file);
        // Runs the program on prog (its folders there), does what step asks, and ends the run.
        auto run = [&](const char* prog, const std::function<void(CVeltoApp&)>& step) {
            RunProgramOn(root, root + "/" + row.file + "-" + prog, step);
        };
        run("A", [&](CVeltoApp& app) {
            EXPECT_FALSE(Holds(row.names(app), "甲"));
            const int first = row.add(app, "甲");
            if (row.firstId) {
                EXPECT_EQ(row.firstId, first);
            }
        });
        run("B", [&](CVeltoApp& app) {
            EXPECT_FALSE(Holds(row.names(app), "甲"));
            const int first = row.add(app, "乙");
            if (row.firstId) {
                EXPECT_EQ(row.firstId, first);
            }
        });
        run("A", [&](CVeltoApp& app) {
            const std::vector<CString> held = row.names(app);
            EXPECT_TRUE(Holds(held, "甲"));
            EXPECT_FALSE(Holds(held, "乙"));
        });
    }
    SetProgramFolderForTest("");
    CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    CUiDriver::Instance().Reset();
}

// A list written at the close holds a change whose write the clerk gives up at the exit (another PC's
// lock): the program started again in the same process on the same folders reads the file, and its
// own change is written without the one given up.
TEST(FolderListsAtRestart, AWriteGivenUpAtTheExitIsNotWrittenByTheNextRun) {
    const std::string root = testing::TempDir() + "velto_folder_lists_given_up";
    std::system(("rm -rf '" + root + "' && mkdir -p '" + root + "/config'").c_str());
    CSettingsStore::Instance().SetFolder(root + "/config");
    RegisterAllAppCommands();
    const std::set<std::string> writtenAtTheClose = {"ALART.LST",   "ASSIGN.LST", "BUTTON.LST",
                                                     "HONTEN.LST",  "CREDIT.IDX", "COURT.LST",
                                                     "UHONTEN.LST", "COMAKER.LST", "COURTSUB.LST"};
    for (const FolderListHeldRow& row : HeldFolderListRows()) {
        if (!writtenAtTheClose.count(row.file)) continue;
        SCOPED_TRACE(row.file);
        const std::string folder = root + "/" + row.file;
        const std::string path = folder + (row.inData ? "/DATA/" : "/") + row.file;
        CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
        int asked = 0;
        boxes.OnEachMessageBox([&](const CString& text) {
            // The court lists share one writer, named by COURT.LST; CREDIT.IDX waits for the other PC itself.
            if (text.Find("を保存できませんでした。もう一度保存しますか？") < 0 &&
                text != "CREDIT.IDXは、他のユーザーが保存処理中です。しばらく待って再試行してください")
                return;
            ++asked;
            boxes.AnswerMessageBox(IDCANCEL);
        });
        std::unique_ptr<CFile> held;  // another PC's long save
        RunProgramOn(root, folder, [&](CVeltoApp& app) {
            row.names(app);
            row.add(app, "丙");
            app.SaveDirtyLists();
            ASSERT_TRUE(std::filesystem::exists(path));
            row.add(app, "甲");
            held = std::make_unique<CFile>();
            ASSERT_TRUE(held->Open(path.c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        });
        held.reset();
        boxes.OnEachMessageBox(nullptr);
        EXPECT_GE(asked, 1);
        RunProgramOn(root, folder, [&](CVeltoApp& app) {
            const std::vector<CString> names = row.names(app);
            EXPECT_TRUE(Holds(names, "丙"));
            EXPECT_FALSE(Holds(names, "甲"));
            row.add(app, "乙");
        });
        RunProgramOn(root, folder, [&](CVeltoApp& app) {
            const std::vector<CString> names = row.names(app);
            EXPECT_TRUE(Holds(names, "乙"));
            EXPECT_FALSE(Holds(names, "甲"));
        });
    }
    SetProgramFolderForTest("");
    CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    CUiDriver::Instance().Reset();
}

// CREDIT.IDX entries' head office ids, by code, as the file holds them.
std::map<int, int> HeadOfficesOfIndexFile(const std::string& path) {
    std::vector<BYTE> bytes;
    CCreditIndex index;
    EXPECT_TRUE(masters::ReadWholeFile(path.c_str(), bytes));
    CMemFile mem(bytes.data(), bytes.size());
    CArchive ar(&mem, CArchive::load);
    index.Serialize(ar);
    std::map<int, int> out;
    for (INT_PTR i = 0; i < index.entries.GetSize(); ++i) out[index.entries[i]->code] = index.entries[i]->headOfficeId;
    return out;
}

// Another PC's rebuild adds the maker's new creditor (code, head office) to the CREDIT.IDX at path.
void AddToIndexAsAnotherPc(const std::string& path, int code, int headOfficeId) {
    std::vector<BYTE> bytes;
    CCreditIndex index;
    if (std::filesystem::exists(path)) {
        ASSERT_TRUE(masters::ReadWholeFile(path.c_str(), bytes));
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load);
        index.Serialize(ar);
    }
    auto* e = new CMyIndex;
    e->code = code;
    e->headOfficeId = headOfficeId;
    index.entries.Add(e);
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        index.Serialize(ar);
        ar.Close();
    }
    const std::vector<BYTE> out = mem.Detach();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write((const char*)out.data(), (std::streamsize)out.size());
    const utimbuf later{std::time(nullptr) + 10, std::time(nullptr) + 10};
    ASSERT_EQ(utime(path.c_str(), &later), 0);
}

// The program started again in the same process holds none of the index the last run read: a merge
// of head offices right after the start moves every entry the file holds, whether the file is as the
// last run left it or another PC saved it meanwhile.
TEST(FolderListsAtRestart, AHeadOfficeMoveRightAfterTheStartMovesTheWholeIndex) {
    const std::string root = testing::TempDir() + "velto_folder_lists_index_restart";
    std::system(("rm -rf '" + root + "' && mkdir -p '" + root + "/config'").c_str());
    CSettingsStore::Instance().SetFolder(root + "/config");
    RegisterAllAppCommands();
    struct Row {
        const char* name;
        bool anotherPcSaves;
    };
    for (const Row& row : {Row{"as the last run left it", false}, Row{"saved by another PC", true}}) {
        SCOPED_TRACE(row.name);
        const std::string folder = root + "/" + (row.anotherPcSaves ? "saved" : "same");
        const std::string path = folder + "/DATA/CREDIT.IDX";
        RunProgramOn(root, folder, [&](CVeltoApp&) {
            CCreditDatabase& db = Masters().credits;
            auto* e = new CMyIndex;
            e->code = 4097;
            e->headOfficeId = 1;
            db.Index().entries.Add(e);
            AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
            EXPECT_TRUE(db.SaveIndex());
        });
        if (row.anotherPcSaves) {
            AddToIndexAsAnotherPc(path, 4098, 1);
        }
        RunProgramOn(root, folder, [&](CVeltoApp&) {
            Masters().credits.RepointIndexHeadOffices([](int id) { return id == 1 ? 2 : id; });
        });
        const std::map<int, int> held = HeadOfficesOfIndexFile(path);
        EXPECT_EQ(held.count(4097) ? held.at(4097) : -1, 2);
        if (row.anotherPcSaves) {
            EXPECT_EQ(held.count(4098) ? held.at(4098) : -1, 2);
        }
    }
    SetProgramFolderForTest("");
    CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    CUiDriver::Instance().Reset();
}

// The clerk changes DATA to a folder without CREDIT.IDX; another PC writes one there: a merge of head
// offices moves every entry of the new folder's file, none dropped for what the old folder's index held.
TEST_F(FolderListsHeld, AHeadOfficeMoveAfterADataChangeMovesTheNewFoldersWholeIndex) {
    RegisterAllAppCommands();
    Start();
    const FolderListHeldRow* row = nullptr;
    for (const FolderListHeldRow& r : HeldFolderListRows())
        if (std::string(r.file) == "CREDIT.IDX") row = &r;
    ASSERT_NE(row, nullptr);
    const std::string a = dir / "index-move-A";
    const std::string b = dir / "index-move-B";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    SwitchTo(*row, a);
    CCreditDatabase& db = Masters().credits;
    auto* e = new CMyIndex;
    e->code = 4097;
    e->headOfficeId = 1;
    db.Index().entries.Add(e);
    AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
    EXPECT_TRUE(db.SaveIndex());
    SwitchTo(*row, b);
    AddToIndexAsAnotherPc(b + "/CREDIT.IDX", 4097, 1);
    AddToIndexAsAnotherPc(b + "/CREDIT.IDX", 4098, 1);
    db.RepointIndexHeadOffices([](int id) { return id == 1 ? 2 : id; });
    const std::map<int, int> held = HeadOfficesOfIndexFile(b + "/CREDIT.IDX");
    EXPECT_EQ(held.count(4097) ? held.at(4097) : -1, 2);
    EXPECT_EQ(held.count(4098) ? held.at(4098) : -1, 2);
    CUiDriver::Instance().Reset();
}

}  // namespace
