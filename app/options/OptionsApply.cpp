#include "app/options/OptionsApply.h"

#include <filesystem>
#include <string>

#include "app/ListWriters.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "core/Paths.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "gui/MessageBox.h"
#include "masters/CourtDatabase.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/Masters.h"
#include "masters/SmallLists.h"
#include "model/Env.h"
#include "workflows/rehabilitation/LifeCost.h"

namespace {
// The stored port read as the mail reads it: "587abc" names no port, and so is not 587.
bool IsPort587(const CString& port) { return kTypedPort.Value(port) == 587; }

// Whether fileName, read again as the dialog read it, no longer holds what the dialog showed (shown):
// another PC or program rewrote it while the dialog was open. EXPENSE.TXT compares both its lists.
// unread: the file is there but this read could not take it whole (what it holds is not known).
bool RewrittenSinceShown(const char* fileName, bool& unread, const CString& shown, const CString& shownExpense) {
    COptionTexts again;
    const CString name(fileName);
    if (name == "EXPENSE.TXT") {
        again.ReadExpenseText();
        unread = again.NotReadWhole(fileName);
        return again.incomeItems != shown || again.expenseItems != shownExpense;
    }
    struct Reader {
        const char* name;
        BOOL (COptionTexts::*read)();
        CString COptionTexts::*text;
    };
    static const Reader readers[] = {
        {"SPEND.TXT", &COptionTexts::ReadSpendText, &COptionTexts::spendText},
        {"RESCH.TXT", &COptionTexts::ReadReschText, &COptionTexts::reschText},
        {"FEE.TXT", &COptionTexts::ReadFeeText, &COptionTexts::feeText},
        {"Houshin.TXT", &COptionTexts::ReadHoushinText, &COptionTexts::houshinText},
        {"WAKAI.TXT", &COptionTexts::ReadWakaiText, &COptionTexts::wakaiText},
    };
    for (const Reader& r : readers)
        if (name == r.name) {
            (again.*r.read)();
            unread = again.NotReadWhole(fileName);
            return again.*r.text != shown;
        }
    return false;
}

void TellTooLong(const char* fileName) {
    AfxMessageBox(CString::Printf("%sは%dバイトを超えるため保存できませんでした。", fileName, COptionTexts::kMaxText),
                  MB_OK | MB_ICONEXCLAMATION);
}

// Whether a changed text may go over fileName; the clerk is told why not. before: the text shown.
bool MayWriteOver(const COptionTexts& t, const char* fileName, const CString& before, const CString& beforeExpense = CString()) {
    // A file that is there but was not read whole would lose what was not shown.
    if (t.NotReadWhole(fileName)) {
        AfxMessageBox(OptionTextNotReadWhole(fileName), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Another PC's change made while the dialog was open is not dropped without a word; nor is a file
    // that cannot be read again now, whose text the default shown may stand for by chance.
    bool unread = false;
    const bool rewritten = RewrittenSinceShown(fileName, unread, before, beforeExpense);
    if (unread) {
        AfxMessageBox(OptionTextNotReadWhole(fileName), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (rewritten) {
        AfxMessageBox(CString::Printf("%sはほかで変更されたため保存できませんでした。", fileName), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Writes one option text that the pages changed; a text that does not fit is reported, not cut.
void WriteChangedText(const COptionTexts& t, const char* fileName, const CString& before, const CString& now) {
    if (before == now) return;
    if (!MayWriteOver(t, fileName, before)) return;
    if (now.GetLength() > COptionTexts::kMaxText) {
        TellTooLong(fileName);
        return;
    }
    // A file that cannot be written is skipped: the text stays changed for this run.
    COptionTexts::WriteTextFile(fileName, now);
}

// Every list changed since it was read goes to the folder it came from, through the same ordered
// writers the exit uses.
void SaveDirtyListsBeforeFolderChange() { VeltoApp().SaveDirtyLists(); }

}  // namespace

// True when a folder box names the folder the program uses, however typed: "\\" or "/", one at the
// end or none, doubled, "." or "..", from the current folder or from the root, and the case of names
// the file layer finds without it. An empty box is compared as typed.
bool SameFolderTyped(const CString& typed, const CString& held) {
    if (typed == held) return true;
    if (typed.IsEmpty() || held.IsEmpty()) return false;
    auto native = [](const CString& folder) {
        const std::filesystem::path given = ToNativePath(folder);
        std::error_code ec;
        std::filesystem::path path = std::filesystem::absolute(given, ec);
        if (ec) path = given;
        const std::filesystem::path found = std::filesystem::weakly_canonical(path, ec);
        std::string n = (ec ? path.lexically_normal() : found).string();
        while (n.size() > 1 && n.back() == '/') n.pop_back();
        return n;
    };
    return native(typed) == native(held);
}

void FillOptionRecord(CVeltoApp& app, COptionRecord& r) {
    CMasterAppServices& s = app.m_services;
    const CEnv& env = UserEnv().env;
    COptionTexts& t = app.m_texts;
    t.ReadSpendText();
    t.ReadReschText();
    t.ReadMemoText();
    t.ReadFeeText();
    t.ReadExpenseText();
    t.ReadHoushinText();
    t.ReadWakaiText();
    r.data = app.m_strData;
    r.templ = app.m_strTemplate;
    r.other = app.m_strOther;
    r.doc = app.m_strDoc;
    r.sch = app.m_strSch;
    r.schShare = app.m_strSchShare;
    r.flags = s.flags;
    r.extFlags = s.extFlags;
    r.support = app.m_strSupport;
    r.mailAddress = env.MailAddress;
    r.smtpServer = env.SmtpServer;
    r.smtpUser = env.SmtpUser;
    r.smtpPassword.Empty();
    r.smtpAuth = env.SmtpAuth ? 1 : 0;
    r.port587 = IsPort587(env.SmtpPort);
    r.point = app.m_nPoint;
    r.onChu = app.m_strOnChu;
    r.kabaraiRate = app.m_nKabaraiRate;
    // RATE lives in the settings store alone: the keypad's options change it there too.
    r.rate = (int)app.GetProfileInt("env", "RATE", 1800);
    r.defaultFee = app.m_nDefaultFee;
    r.tax = app.m_nTax;
    r.feeMinimum = env.feeMinimum;
    r.retainer = env.retainer;
    r.feeReduced = env.feeRateReduced;
    r.feeReturned = env.feeRateReturned;
    r.spend = t.spendText;
    r.resch = t.reschText;
    r.wakai = t.wakaiText;
    r.fee = t.feeText;
    r.income = t.incomeItems;
    r.expense = t.expenseItems;
    r.houshin = t.houshinText;
    r.exclude = app.m_strExclude;
    r.extraOnly = app.m_nExtraOnly;
    r.biorhythm = app.m_nBiorhythm;
    r.birthday = app.m_strBirthday;
    r.leftDay = app.m_nLeftDay;
    r.cond = app.m_strCond;
    r.viewPoint = s.viewPoint;
    r.treePoint = app.m_nTreePoint;
    r.gridPoint = s.gridPoint;
    r.rateKeta = s.rateKeta ? CString::Printf("%d", s.rateKeta) : CString();
}

void ApplyOptionRecord(CVeltoApp& app, const COptionRecord& before, const COptionRecord& r, CWnd* frame) {
    CMasterAppServices& s = app.m_services;
    // Option words: the pages own only the bits of their controls; the rest stays as it was.
    s.flags = r.flags;
    s.extFlags = (s.extFlags & ~kPageExtFlags) | (r.extFlags & kPageExtFlags);

    // Mail and fee values of the current profile.
    CEnv& env = UserEnv().env;
    bool envChanged = false;
    auto setText = [&envChanged](CString& field, const CString& value) {
        if (field != value) field = value, envChanged = true;
    };
    auto setInt = [&envChanged](auto& field, int value) {
        if ((int)field != value) field = value, envChanged = true;
    };
    app.m_strSupport = r.support;
    setText(env.MailAddress, r.mailAddress);
    setText(env.SmtpServer, r.smtpServer);
    setText(env.SmtpUser, r.smtpUser);
    setInt(env.SmtpAuth, r.smtpAuth);
    if (IsPort587(env.SmtpPort) != (r.port587 != 0)) setText(env.SmtpPort, r.port587 ? "587" : "25");
    // The mail password stays in the user's private settings; an empty entry keeps it.
    if (!r.smtpPassword.IsEmpty()) UserEnv().SetMailPassword(r.smtpPassword);
    setInt(env.feeMinimum, r.feeMinimum);
    setInt(env.retainer, r.retainer);
    setInt(env.feeRateReduced, r.feeReduced);
    setInt(env.feeRateReturned, r.feeReturned);
    if (envChanged) {
        if (env.version < CEnv::kVersion) env.version = CEnv::kVersion;
        UserEnv().SaveUserFile();
    }
    app.m_nPoint = r.point;
    app.m_strOnChu = r.onChu;
    app.m_nKabaraiRate = r.kabaraiRate;
    s.kabaraiRate = r.kabaraiRate;
    app.m_nDefaultFee = r.defaultFee;
    app.m_nTax = r.tax;

    // Option texts, written into the OTHER folder in effect before any folder change.
    COptionTexts& t = app.m_texts;
    t.spendText = r.spend;
    t.reschText = r.resch;
    t.feeText = r.fee;
    t.houshinText = r.houshin;
    t.wakaiText = r.wakai;
    t.incomeItems = r.income;
    t.expenseItems = r.expense;
    t.expenseRead = true;
    WriteChangedText(t, "SPEND.TXT", before.spend, r.spend);
    WriteChangedText(t, "RESCH.TXT", before.resch, r.resch);
    WriteChangedText(t, "FEE.TXT", before.fee, r.fee);
    if ((before.income != r.income || before.expense != r.expense) &&
        MayWriteOver(t, "EXPENSE.TXT", before.income, before.expense)) {
        if ((r.income + "|" + r.expense).GetLength() > COptionTexts::kMaxText)
            TellTooLong("EXPENSE.TXT");
        else
            t.WriteExpenseText();
    }
    WriteChangedText(t, "Houshin.TXT", before.houshin, r.houshin);
    WriteChangedText(t, "WAKAI.TXT", before.wakai, r.wakai);

    app.m_strExclude = r.exclude;
    app.m_nExtraOnly = r.extraOnly;
    app.m_nBiorhythm = r.biorhythm;
    app.m_strBirthday = r.birthday;
    app.m_nLeftDay = r.leftDay;
    app.m_strCond = r.cond;
    // Empty pieces (",," or a comma at an end) name no prefecture.
    SplitCond(r.cond, app.m_aCond);
    SplitCond(r.cond, s.searchTargets);
    s.searchTargetText = r.cond;
    s.viewPoint = r.viewPoint;
    app.m_nTreePoint = r.treePoint;
    s.gridPoint = r.gridPoint;
    s.rateKeta = (int)ParseDecimal(r.rateKeta);

    auto wi = [&app](const char* key, int v) { app.WriteProfileInt("env", key, v); };
    auto ws = [&app](const char* key, const CString& v) { app.WriteProfileString("env", key, v); };
    wi("FLAGS", (int)s.flags);
    wi("EXTFLAGS", (int)s.extFlags);
    wi("POINT", app.m_nPoint);
    wi("DefPay", s.defPay);
    ws("SUPPORT", app.m_strSupport);
    ws("OnChu", app.m_strOnChu);
    ws("Exclude", app.m_strExclude);
    wi("ExtraOnly", app.m_nExtraOnly);
    wi("BIORHYTHM", app.m_nBiorhythm);
    ws("Birthday", app.m_strBirthday);
    wi("LeftDay", app.m_nLeftDay);
    ws("COND", app.m_strCond);
    wi("KabaraiRate", app.m_nKabaraiRate);
    wi("DefaultFee", app.m_nDefaultFee);
    wi("ViewPoint", s.viewPoint);
    wi("TreePoint", app.m_nTreePoint);
    wi("GridPoint", s.gridPoint);
    wi("RATE", r.rate);
    wi("RateKeta", s.rateKeta);
    wi("tax", app.m_nTax);

    // Folders. Lists are written into the folder they came from before it changes and read from
    // the new one after.
    CMasters& m = Masters();
    // The same folder typed another way changes nothing: its lists are neither saved nor read again.
    if (!SameFolderTyped(r.data, app.m_strData)) {
        SaveDirtyListsBeforeFolderChange();
        app.m_strData = r.data;
        s.dataFolder = r.data;
        m.credits.ClearUserCredits();
        // With what was known of the old folder's CREDIT.IDX: a merge with the new one's drops nothing for it.
        m.credits.ForgetIndex();
        m.honten.ForgetUser();
        // A write the clerk gave up goes with the old folder's list: the new folder's changes are written.
        app.LetGoOfFolderLists(CCreditDatabase::kDirtyUser | CCreditDatabase::kDirtyIndex |
                               CHontenDatabase::kDirtyUserHonten | CComakerDatabase::kDirtyComaker);
        m.credits.LoadUserCredits();
        if (m.credits.CheckIndexFile()) m.credits.LoadIndex();
        m.honten.LoadUserHonten();
        m.comakers.Forget();
        // A damaged file of the new folder leaves the rules held: the old folder's go first.
        app.m_toDoRules.ClearRules();
        app.m_toDoRules.Load(s.dataFolder);
        m.credits.BuildCompanyNameMaps();
        if (auto* main = dynamic_cast<CMainFrame*>(frame)) {
            // The sets of the old folder's debtors go and the new folder's are read before the list
            // is rebuilt, which remakes the views holding both.
            main->m_schedule.m_toDoSets.RemoveAll();
            main->LoadToDoFiles("");
            main->RebuildDebtorList();
        }
    }
    if (!SameFolderTyped(r.other, app.m_strOther)) {
        SaveDirtyListsBeforeFolderChange();
        app.m_alertRules.Forget(s.otherFolder);
        app.m_strOther = r.other;
        s.otherFolder = r.other;
        UserEnv().LoadUserFile();
        m.credits.ClearCredits();
        m.honten.ForgetMain();
        m.terasu.Forget();
        m.banks.Forget();
        LifeCost().Clear();
        bool courtsLoaded = !m.courts.Courts().IsEmpty();
        m.courts.Forget();
        // A write the clerk gave up goes with the old folder's list (ALART.LST's rules went above, the
        // document list and the button captions go below).
        app.LetGoOfFolderLists(CCreditDatabase::kDirtyCredit | CCourtDatabase::kDirtyCourt | CHontenDatabase::kDirtyHonten |
                               DWORD(0x80) | CAssignList::kDirtyBit | kDirtyButtonList);
        if (courtsLoaded) {
            m.courts.LoadCourts();
            m.courts.LoadCourtSubs();
        }
        // The next reads of the option texts come from the new folder.
        t.expenseRead = false;
    }
    app.m_strTemplate = r.templ;
    s.templateFolder = r.templ;
    app.m_strDoc = r.doc;
    s.docFolder = r.doc;
    // The document session takes the new folders now: the old OTHER folder's document list goes.
    if (CDocumentSession* session = DocumentSession()) session->RefreshHost();
    // A schedule folder that changes takes its schedule along: saved into the old folder, loaded
    // from the new one.
    auto* main = dynamic_cast<CMainFrame*>(frame);
    const bool schChanged = r.sch != app.m_strSch, shareChanged = r.schShare != app.m_strSchShare;
    if (main && schChanged) main->SaveLocalSchedule();
    if (main && shareChanged) main->SaveSharedSchedule();
    app.m_strSch = r.sch;
    app.m_strSchShare = r.schShare;
    if (main && schChanged) main->LoadLocalSchedule();
    if (main && shareChanged) main->LoadSharedSchedule();
    if (main && (schChanged || shareChanged)) main->BuildTodaySchedule();
    ws("DATA", app.m_strData);
    ws("OTHER", app.m_strOther);
    ws("TEMPLATE", app.m_strTemplate);
    ws("DOC", app.m_strDoc);
    ws("SCH", app.m_strSch);
    ws("SCH_SHARE", app.m_strSchShare);
    if (frame && frame->GetSafeHwnd()) frame->SendMessage(WM_COMMAND, ID_REDRAW_LIST, 0);
}

void CVeltoApp::OnOptions(CWnd* frame) {
    COptionDlg dlg(frame);
    FillOptionRecord(*this, dlg.m_record);
    COptionRecord before = dlg.m_record;
    if (dlg.DoModal() != IDOK) return;
    ApplyOptionRecord(*this, before, dlg.m_record, frame);
}
