/*
 * Keeps the office's list of which document each button of each screen offers, reads and saves it
 * as ASSIGN.LST, and changes it from template packages. EnsureLoaded comes first: it fills m_items
 * from the file, from a regional copy or from the built-in tables. ChooseDocument then collects a
 * button's rows and lets the user pick one, while InstallUdcFiles writes the files of packages and
 * assigns or removes rows. Changes set kDirtyBit in AppServices().dirtyMask, and Save merges the
 * rows with what is on disk, measured against m_base. The list owns its rows through raw pointers,
 * and a position is valid only until the rows next change.
 */
#include "documents/engine/AssignList.h"

#include <cstring>
#include <filesystem>

#include "common/PathUtil.h"
#include "common/Prefecture.h"
#include "core/Archive.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "documents/engine/DefinitionFile.h"
#include "documents/engine/ReplaceDoc.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"

// Both branches must name the same fields in the same order, since the file carries no field
// names. A field added here changes the layout of stored lists and also the smallest record size
// that Load passes to ReadCount.
void CGenItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << version << screen << button << displayName << definitionFile << pattern << flag << note;
    } else {
        ar >> version >> screen >> button >> displayName >> definitionFile >> pattern >> flag >> note;
    }
}

// ---------------------------------------------------------------- defaults

namespace {

// Each screen with its buttons: "button[name/name];button[name]".
const char* const kDefaultTable[][2] = {
    {"共通処理/書類作成",
     "受任通知（個人）[任意整理用/破産用];受任通知（会社）[任意整理用/破産用];取引履歴開示要求書（個人）[取引履歴開示要求書];"
     "取引履歴開示要求書（会社）[取引履歴開示要求書];債権調査票[債権調査票];手数料支払確約書[手数料支払確約書];"
     "債務者への連絡（個人）[債務者への連絡];債務者への連絡（会社）[債務者への連絡];債権者への連絡（個人）[債権者への連絡];"
     "債権者への連絡（会社）[債権者への連絡];辞任通知[債務者個人];FAX送付状[標準];委任状受託契約書[標準]"},
    {"共通処理/債権者情報", "印刷[債権者一覧]"},
    {"共通処理/生活の状況", "印刷[調停用]"},
    {"共通処理/法テラス",
     "法律相談援助申込書[標準];償還月額について[標準];家計表[標準];債務一覧表[標準];その他[個人情報の利用目的について]"},
    {"共通処理/報酬計算", "印刷[債務整理報告書/債務整理清算書/成功報酬計算書/見積書/請求書/領収書]"},
    {"任意整理/和解案", "分割弁済[分割弁済];一括弁済[一括弁済];和解不要[和解不要];全体返済案[全体返済案]"},
    {"訴訟処理/書類作成",
     "申立書[調停申立書];上申書[上申書];委任状[調停用];債務者への連絡[債務者への連絡];債権者への連絡[債権者への連絡];"
     "期日請書[期日請書];期日変更[期日変更];送達申請[送達申請];警告書[警告書];訴状[過払返還]"},
    {"特定調停/書類作成", "調停申立書[調停申立書];債務一覧表[債務一覧表];調査表[調査表];上申書[上申書]"},
    {"個人再生/可処分所得", "印刷[可処分所得額算出シート]"},
    {"個人再生/債権者情報", "債権者一覧表[債権者一覧表];届出再生債権一覧表[標準];異議書[標準];異議撤回書[標準]"},
    // One 印刷 offers all three buttons' documents: the two inventories are named apart.
    {"個人再生/財産・清算価値",
     "給与所得者財産目録[給与所得者財産目録（最高裁書式）];小規模個人財産目録[小規模個人財産目録（最高裁書式）];"
     "清算価値算出シート[標準]"},
    {"個人再生/弁済案", "弁済計画案印刷[標準]"},
    {"個人再生/住特条項", "住宅資金特別条項別紙[標準]"},
    {"個人再生/書類作成",
     "給与所得者再生手続開始申立書[東京地裁書式];小規模個人再生手続開始申立書[東京地裁書式];給与所得者再生陳述書[東京地裁書式];"
     "小規模個人再生陳述書[東京地裁書式];家計の状況[最高裁書式];給与所得者返済総額算出シート[東京地裁書式];"
     "小規模個人返済総額算出シート[東京地裁書式];資金繰り表[東京地裁・最高裁書式];給与所得者添付書類一覧表[最高裁書式];"
     "小規模個人添付書類一覧表[最高裁書式];委任状[標準];債権認否一覧表[東京地裁書式];異議申述書[東京地裁書式];報告書[標準];"
     "再生計画案[標準];債権者宛文書[再生手続申立の通知/再生計画に基づくお支払いのご案内/異議書＆通知書];"
     "その他[再生手続開始申立て受理証明申請/財産状況等報告書/収入・主要財産一覧];債務者宛文書[送付案内（振込先一覧）];"
     "上申書[標準];FAX送付状[標準]"},
    {"破産/債権者一覧", "印刷[東京地裁用];管財法人印刷[資産及び負債一覧表];管財自然人印刷[資産及び負債一覧表]"},
    {"破産/財産目録", "法人用[標準];自然人用[標準]"},
    {"破産/破産書類作成",
     "破産申立書（個人）[東京地裁・個人の破産申立、同時廃止/東京地裁・個人の破産申立のみ];破産申立書（自然人）[大阪地裁];"
     "破産申立書（会社）[東京地裁・会社の破産申立];陳述書[東京地裁用];管財報告書法人[大阪地裁];管財報告書自然人[大阪地裁];"
     "家計の状況[東京地裁用];管財家計収支表[大阪地裁];財産目録[東京地裁用];添付目録法人[大阪地裁];添付目録自然人[大阪地裁];"
     "委任状[破産用];債務者へ連絡[債務者へ連絡];債権者へ連絡[債権者へ連絡];期日請書[期日請書];債務者へ期日連絡[債務者へ期日連絡];"
     "期日変更申請書[期日変更申請書];上申書[破産用上申書];住所移転許可申請書[住所移転許可申請書];債権者名簿訂正[債権者名簿訂正];"
     "旅行許可申請書[旅行許可申請書];事業に関する陳述書[標準];申立人債務者に関する報告書[標準];"
     "破産同時廃止申立てチェックリスト[標準];オーバーローン上申書[標準];破産手続費用一覧表[標準];管財人への連絡[標準];"
     "疎明資料目録法人[大阪地裁];疎明資料目録自然人[大阪地裁];管財人引継資料一覧表法人[大阪地裁];"
     "管財人引継資料一覧表自然人[大阪地裁];被課税公租公課チェック表[大阪地裁];自由財産拡張申立書[標準];"
     "上申書免責観察型用[標準];FAX送付状[標準]"},
    {"破産/免責書類作成",
     "免責申立書[個人用];陳述書[個人用];上申書[上申書];債務者へ連絡[債務者へ連絡];期日請書[期日請書];"
     "債務者へ期日連絡[債務者へ期日連絡];期日変更申請書[期日変更申請書];手続き終了通知[手続き終了通知]"},
    {"請求入金/今月請求", "請求書[標準];領収書[標準]"},
    {"請求入金/大福帳", "印刷[標準]"},
    {"請求入金/アラート", "辞任予告通知[標準]"},
    {"振込通知書", "請求書[当月の振込明細];支払予定[当月の支払予定]"},
    {"請求処理", "印刷[請求書]"},
    {"振込処理", "印刷[振込予定表]"},
    {"裁判状況一覧", "印刷[破産状況一覧]"},
    {"取引履歴", "印刷[取引履歴];利息天引[利息天引の取引履歴]"},
    {"管理報告書", "入金一覧表[入金一覧表]"},
};

// The rows whose files and patterns the office's own sets have always carried.
const char* const kNamedRows[][6] = {
    {"共通処理/書類作成", "受任通知（個人）", "任意整理用", "受任通知個人任意整理.txt", "受任通知*.TXT"},
    {"共通処理/書類作成", "債権調査票", "債権調査票", "債権調査票.TXT", "債権調査*.TXT"},
    {"共通処理/書類作成", "委任状受託契約書", "標準", "委任状受託契約書.TXT", "*契約*.txt"},
    {"共通処理/報酬計算", "印刷", "見積書", "成功報酬見積書.txt", "*.txt"},
    {"訴訟処理/書類作成", "申立書", "調停申立書", "調停申立書.TXT", "調停申立*.TXT"},
    {"訴訟処理/書類作成", "訴状", "過払返還", "訴状（過払金返還）.TXT", "*訴状*.TXT"},
    {"破産/債権者一覧", "管財自然人印刷", "資産及び負債一覧表", "資産及び負債一覧表自然人（大阪）.txt", "管財*自然人*.TXT"},
    {"取引履歴", "利息天引", "利息天引の取引履歴", "取引履歴天引.TXT", "取引履歴*.TXT"},
    {"個人再生/財産・清算価値", "給与所得者財産目録", "給与所得者財産目録（最高裁書式）",
     "個人再生_財産・清算価値_給与所得者財産目録_最高裁書式.TXT", "*.TXT"},
    {"個人再生/財産・清算価値", "小規模個人財産目録", "小規模個人財産目録（最高裁書式）",
     "個人再生_財産・清算価値_小規模個人財産目録_最高裁書式.TXT", "*.TXT"},
};

// Find(...) == 0 means "begins with", so 受任通知（個人） and 受任通知（会社） both match. The screen counts too:
// FAX送付状 is flagged on three screens, 債権者へ連絡 on one. A button that fits no case gives false.
bool FlaggedRow(const CString& screen, const CString& button) {
    if (button.Find("受任通知") == 0 || button.Find("取引履歴開示要求書") == 0) return screen == "共通処理/書類作成";
    if (button == "債権調査票" || button.Find("債権者への連絡（") == 0) return screen == "共通処理/書類作成";
    if (button == "FAX送付状")
        return screen == "共通処理/書類作成" || screen == "個人再生/書類作成" || screen == "破産/破産書類作成";
    return button == "債権者へ連絡" && screen == "破産/破産書類作成";
}

// Splits at sep (whole characters).
std::vector<CString> Split(const CString& s, char sep) {
    // Stepping by CharLengthAt keeps the second byte of a double-byte character from being taken
    // for a separator; in Shift-JIS that byte can equal '|'. Empty parts are kept: "a||b" gives
    // three parts, "a|" ends with an empty one, and an empty text gives one empty part, so callers
    // drop what they don't want.
    std::vector<CString> parts;
    int start = 0;
    for (int i = 0; i <= s.GetLength();) {
        // The loop also visits the position just past the text, so the last part is pushed without
        // a separator after it.
        if (i == s.GetLength() || s[i] == sep) {
            parts.push_back(s.Mid(start, i - start));
            start = i + 1;
            ++i;
        } else {
            i += s.CharLengthAt(i);
        }
    }
    return parts;
}

// Expands the table into one row per screen, button and document name, in table order. That order
// is also the order in which a fresh list offers the documents.
std::vector<CDefaultAssignment> BuildDefaults() {
    std::vector<CDefaultAssignment> rows;
    for (const auto& screen : kDefaultTable) {
        for (const CString& entry : Split(screen[1], ';')) {
            int open = entry.Find('[');
            CString button = entry.Left(open);
            // The 2 taken off is the pair of brackets: for "AB[CD]" open is 2 and the length 6, so
            // Mid(3, 2) gives "CD".
            CString names = entry.Mid(open + 1, entry.GetLength() - open - 2);
            for (const CString& name : Split(names, '/')) {
                CDefaultAssignment a;
                a.screen = screen[0];
                a.button = button;
                a.displayName = name;
                // Files of the sample set: screen, button and name, so every row has its own.
                CString s = a.screen;
                // 破産/財産目録 with 法人用 and 標準 becomes 破産_財産目録_法人用_標準.TXT; the slash must go because it
                // would read as a folder.
                s.Replace("/", "_");
                a.definitionFile = s + "_" + button + "_" + name + ".TXT";
                a.pattern = "*.TXT";
                a.flag = FlaggedRow(a.screen, a.button) ? 1 : 0;
                // A named row replaces only the file and the pattern and leaves the flag alone.
                // All three of screen, button and name must equal a row of kDefaultTable, so
                // renaming a default there means renaming it in kNamedRows too.
                for (const auto& named : kNamedRows)
                    if (a.screen == named[0] && a.button == named[1] && a.displayName == named[2]) {
                        a.definitionFile = named[3];
                        a.pattern = named[4];
                    }
                rows.push_back(a);
            }
        }
    }
    return rows;
}

// The letter begins the name of the region's .ORG file, and the prefectures are separated by
// single blanks for Split. The rows' order is the region number, so it must stay in step with the
// names in RegionName and with kRegionCount.
const char* const kRegions[][2] = {
    {"D", "北海道"},
    {"H", "青森県 岩手県 宮城県 秋田県 山形県 福島県"},
    {"T", "東京都 神奈川県 千葉県 埼玉県 群馬県 栃木県 茨城県"},
    {"R", "新潟県 富山県 石川県 福井県 長野県 山梨県"},
    {"C", "愛知県 静岡県 岐阜県 三重県"},
    {"K", "大阪府 京都府 滋賀県 奈良県 和歌山県 兵庫県"},
    {"N", "岡山県 広島県 山口県 島根県 鳥取県"},
    {"S", "香川県 徳島県 高知県 愛媛県"},
    {"Q", "福岡県 佐賀県 長崎県 大分県 熊本県 宮崎県 鹿児島県 沖縄県"},
};


// Gives 0 for a file that is missing or can't be queried, so a test for "newer than m_fileTime" is
// false for it and the rows in memory stay.
LONGLONG FileTime(const CString& path) {
    CFileStatus st;
    return CFile::GetStatus(path, st) ? (LONGLONG)st.m_mtime.GetTime() : 0;
}

bool StartsNoCase(const CString& s, const char* word) {
    int n = (int)strlen(word);
    return s.GetLength() >= n && s.Left(n).CompareNoCase(word) == 0;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Judges by the extension alone, ignoring case. macro is set on every call, whatever the result,
// so a caller that collects it over several files has to combine the values itself.
bool AllowedPackageFile(const CString& name, bool& macro) {
    CString folder, title, ext;
    SplitPath(name, folder, title, ext);
    macro = ext.CompareNoCase("xlsm") == 0;
    static const char* const ok[] = {"TXT", "TBL", "rtf", "docx", "xlsx", "xlsm"};
    for (const char* e : ok)
        if (ext.CompareNoCase(e) == 0) return true;
    return false;
}

}  // namespace

// Built on the first call and kept for the life of the program, so references into the rows stay
// valid.
const std::vector<CDefaultAssignment>& DefaultAssignments() {
    static const std::vector<CDefaultAssignment> rows = BuildDefaults();
    return rows;
}

const char* RegionName(int region) {
    static const char* const names[kRegionCount] = {"北海道", "東北", "関東", "甲信越・北陸", "東海",
                                                    "関西", "中国", "四国", "九州・沖縄"};
    return region >= 0 && region < kRegionCount ? names[region] : "";
}

// Looks for a prefecture's name anywhere in the address, and the first region in table order wins.
// The order matters: 東京都府中市 contains both 東京都 and 京都府, and gives 2 because the T row is tried
// before the K row. An address without a prefecture gives -1.
int RegionIndexOfAddress(const char* address) {
    CString a(address);
    for (int r = 0; r < kRegionCount; ++r)
        for (const CString& name : Split(kRegions[r][1], ' '))
            if (!name.IsEmpty() && a.Find(name) >= 0) return r;
    return -1;
}

// Region 2 gives TBASSGN.ORG for 弁護士 and TSASSGN.ORG for any other profession; a region out of
// range gives an empty name. CopyRegionalDefaults builds the same name from the letter, so the two
// formats must change together.
CString RegionalDefaultName(int region, const char* profession) {
    if (region < 0 || region >= kRegionCount) return CString();
    CString name;
    name.Format("%c%cASSGN.ORG", kRegions[region][0][0], CString(profession) == "弁護士" ? 'B' : 'S');
    return name;
}

// Unlike RegionIndexOfAddress this wants the exact full name: 東京都 gives 'T', 東京 gives 0. The 0
// tells CopyRegionalDefaults that there is no regional file to look for.
char RegionLetterOf(const char* prefecture) {
    CString p(prefecture);
    if (p.IsEmpty()) return 0;
    for (const auto& r : kRegions)
        for (const CString& name : Split(r[1], ' '))
            if (name == p) return r[0][0];
    return 0;
}

// ---------------------------------------------------------------- list

void CAssignList::RemoveAt(int i) {
    delete m_items.at((size_t)i);
    m_items.erase(m_items.begin() + i);
}

// Also frees m_retired, the rows Save had SaveMergedList set aside. Pointers to rows from before a
// Clear, and so from before a successful Load, must not be used afterwards.
void CAssignList::Clear() {
    for (CGenItem* g : m_items) delete g;
    m_items.clear();
    for (CGenItem* g : m_retired) delete g;
    m_retired.clear();
}

namespace {

// A row is the document a button of a screen offers, known by its name; the rows' order is the
// order the button lists them in.
const CListIdentity<CGenItem> kAssignIdentity = {
    [](const CGenItem& g) { return g.screen + "\t" + g.button + "\t" + g.displayName; },
    [](const CGenItem& g) { return g.screen + "の" + g.button + "の「" + g.displayName + "」"; },
    {{"定義ファイル", [](const CGenItem& g) { return g.definitionFile; },
      [](CGenItem& g, const CString& v) { g.definitionFile = v; }},
     {"コメント", [](const CGenItem& g) { return g.note; }, [](CGenItem& g, const CString& v) { g.note = v; }}},
    true,
    StoredBytes<CGenItem>,
    CopyStored<CGenItem>,
    "書類の割当",
};

}  // namespace

// Must be called while m_items still holds exactly what the bytes say: the pair becomes the base
// against which the next Save tells this PC's changes from those of others.
void CAssignList::KeepAsRead(std::vector<BYTE> bytes) {
    KeepListBase(m_base, std::move(bytes), m_items, kAssignIdentity);
}

void CAssignList::Release() {
    m_base.notes.Release(GetPath());
}

// Release comes first because it needs the notes in m_base, which is replaced below. With the rows
// gone and the damage flags cleared, the next EnsureLoaded reads the file afresh.
void CAssignList::Forget() {
    Release();
    Clear();
    m_base = CListBase();
    m_fileTime = 0;
    m_loadedFromFile = false;
    m_fileDamaged = false;
    m_openRefused = false;
    m_collectedNames.RemoveAll();
    m_collectedPositions.clear();
}

CString CAssignList::GetPath() const { return WithFolderSeparator(m_host.otherFolder) + "ASSIGN.LST"; }

// Returns true only when a whole list was read. A failed open leaves the present rows alone, but a
// failed read clears them, so after false the caller can't count on either state. The two flags
// tell the reasons apart: m_fileDamaged alone means unreadable content, both together mean a
// refused open.
bool CAssignList::Load() {
    CString path = GetPath();
    CFile file;
    CFileException fe;
    m_openRefused = false;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &fe)) {
        if (fe.m_cause != CFileException::fileNotFound) AfxMessageBox(fe.GetErrorMessage());
        if (fe.m_cause == CFileException::fileNotFound) {
            // The empty m_base.read is also what lets SetDefaults take its own rows as the base.
            m_base.read.clear();  // nothing on disk: the defaults this PC starts from are the base
            m_base.entries.clear();
        }
        // A list that exists but cannot be opened now (held elsewhere, no permission) is the office's:
        // it never gets the defaults and is never saved over.
        if (fe.m_cause != CFileException::fileNotFound && fe.m_cause != CFileException::badPath) {
            m_fileDamaged = true;
            m_openRefused = true;
        }
        return false;
    }
    Clear();
    std::vector<BYTE> bytes;
    try {
        // The file is read whole because the same bytes are needed twice, for the archive and for
        // the base. The second resize cuts the buffer to what Read really delivered.
        bytes.resize((size_t)file.GetLength());
        bytes.resize(bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size()));
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load, 4096);
        // The smallest record: version byte, six empty texts and the flag.
        int count = ar.ReadCount(kMaxItems, 11);
        for (int i = 0; i < count; ++i) {
            CGenItem* g = new CGenItem;
            // The row joins the list before it is read, so that if Serialize throws, the Clear in
            // the handler frees the half-read row as well.
            m_items.push_back(g);
            g->Serialize(ar);
        }
        ar.Close();
    } catch (const CException&) {
        Clear();
        file.Abort();
        m_fileDamaged = true;
        return false;
    }
    m_fileTime = FileTime(path);
    m_loadedFromFile = true;
    m_fileDamaged = false;
    file.Close();
    // The bytes may be moved away only now: the archive and the memory file that read from them
    // ended with the try block.
    KeepAsRead(std::move(bytes));
    m_base.notes.Tell(path);
    return true;
}

// Gives false when nothing was saved, and then the dirty bit stays set so the change is still
// pending. The merge can bring in rows from another PC, so positions collected before a Save
// should be collected again.
bool CAssignList::Save() {
    CString path = GetPath();
    // The block lasts only while the damaged file is there; once the office has moved it away, a
    // new list may be written.
    if (m_fileDamaged && PathExists(path)) return false;  // the unreadable file stays for the office to look at
    // Under the file's lock, what another PC saved since this PC's read joins this PC's rows, and the
    // result replaces the file as one step: a reader never meets half a list.
    if (!SaveMergedList(path.GetString(), m_items, m_base, kAssignIdentity, kMaxItems, &m_retired)) return false;
    // ChooseDocument reads the file again only when its time is greater than this, so a stamp up
    // to three seconds after this save doesn't cause a reload.
    m_fileTime = FileTime(path) + 3;
    AppServices().dirtyMask &= ~kDirtyBit;
    return true;
}

// True means that ASSIGN.LST was read into m_items, whether it was copied just now or was already
// there. False sends SetDefaults on to the built-in rows.
bool CAssignList::CopyRegionalDefaults() {
    char letter = RegionLetterOf(FindPrefecture(m_host.officeAddress));
    if (!letter) return false;
    CString name;
    name.Format("%c%cASSGN.ORG", letter, m_host.profession == "弁護士" ? 'B' : 'S');
    CString folder = WithFolderSeparator(m_host.otherFolder);
    // Never over a list another PC made meanwhile: that one is read instead.
    CopyFile(folder + name, GetPath(), TRUE);
    // The copy's own result isn't needed. If there was neither a regional file nor a list, Load
    // finds nothing and returns false.
    return Load();
}

// A regional file takes precedence over the built-in table. Only the built-in rows set the dirty
// bit, since a copied list is already on disk.
void CAssignList::SetDefaults() {
    if (CopyRegionalDefaults()) return;
    Clear();
    for (const auto& d : DefaultAssignments())
        m_items.push_back(new CGenItem(d.screen, d.button, d.displayName, d.definitionFile, d.pattern, d.flag));
    AppServices().dirtyMask |= kDirtyBit;
    m_fileTime = JapanMakeTime(1980, 1, 1, 0, 0, 0);
    // No file was read: the defaults this PC starts from are what its save measures its changes
    // against, so that another PC's saved rows are not taken for this PC's changes.
    if (m_base.read.empty()) m_base.entries = EntriesOf(m_items, kAssignIdentity);
}

// For most buttons any row of the same screen and button counts as present: if the office removed
// 破産用 from 受任通知（個人） but kept 任意整理用, it doesn't come back. For 印刷 the document's name must match as
// well, so each missing 印刷 document is added.
void CAssignList::AddMissingDefaults() {
    for (const auto& d : DefaultAssignments()) {
        bool found = false;
        for (CGenItem* g : m_items) {
            if (g->screen == d.screen && g->button == d.button &&
                (d.button != "印刷" || g->displayName == d.displayName)) {
                found = true;
                break;
            }
        }
        if (found) continue;
        m_items.push_back(new CGenItem(d.screen, d.button, d.displayName, d.definitionFile, d.pattern, d.flag));
        AppServices().dirtyMask |= kDirtyBit;
        // The added rows exist only in memory so far. With the current time here, ChooseDocument
        // doesn't reload the older file over them.
        m_fileTime = SystemClock::Now();
    }
}

// Does nothing once there are rows, so it is cheap to call before each use, but it doesn't notice
// a newer file; ChooseDocument checks for that itself.
void CAssignList::EnsureLoaded() {
    if (!m_items.empty()) return;
    if (!Load()) {
        if (m_fileDamaged) {
            // Only a missing list becomes the defaults on disk; a damaged or refused one is reported
            // (a refused open with its cause, already) and kept.
            if (!m_openRefused) AfxMessageBox("書類の割当設定ファイルASSIGN.LSTが読めませんでした。");
            // These rows let the buttons work for now. The dirty bit isn't set for them, and the
            // early return skips AddMissingDefaults, which would set it.
            for (const auto& d : DefaultAssignments())
                m_items.push_back(new CGenItem(d.screen, d.button, d.displayName, d.definitionFile, d.pattern, d.flag));
            return;
        }
        SetDefaults();
    }
    AddMissingDefaults();
}

// Brings the rows of a screen together, with screens in order of first appearance and rows within
// a screen in their old order: A1 B1 A2 B2 becomes A1 A2 B1 B2. Only the pointers move, but
// positions collected earlier no longer fit.
void CAssignList::GroupByScreen() {
    std::vector<CGenItem*> out;
    std::vector<bool> taken(m_items.size(), false);
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (taken[i]) continue;
        for (size_t j = i; j < m_items.size(); ++j) {
            if (!taken[j] && m_items[j]->screen == m_items[i]->screen) {
                out.push_back(m_items[j]);
                taken[j] = true;
            }
        }
    }
    m_items = out;
}

// Fills two parallel lists: entry n of the names belongs to entry n of the positions, which are
// indexes into m_items. Titles are button names joined by '|', with or without a final '|'; empty
// titles collect nothing.
void CAssignList::CollectForButton(const char* category, const char* titles) {
    m_collectedNames.RemoveAll();
    m_collectedPositions.clear();
    std::vector<CString> parts = Split(titles, '|');
    if (!parts.empty() && parts.back().IsEmpty()) parts.pop_back();
    for (size_t i = 0; i < m_items.size(); ++i) {
        CGenItem* g = m_items[i];
        // Titles are split at '|', so a button whose own name contains bars could never equal a
        // part. Such a row takes the plain name, which can be found.
        if (g->screen == "訴訟処理/書類作成" && g->button == "申立書|調停申立書|訴状") g->button = "申立書";
        if (g->screen != category) continue;
        for (const CString& p : parts) {
            if (g->button == p) {
                m_collectedNames.Add(g->displayName);
                m_collectedPositions.push_back((int)i);
                // Stops at the first matching title, so a title given twice doesn't list the row
                // twice.
                break;
            }
        }
    }
}

int CAssignList::ChooseDocument(const char* category, const char* titles, const char* patterns, int dialogId,
                                int controlId) {
    // The method returns a position in m_items, or -1 when nothing usable was chosen. This flag
    // tells the caller about the other accepted answer, code 1744, and is reset so an earlier
    // call's answer can't linger.
    m_repairRequest = FALSE;
    EnsureLoaded();
    // EnsureLoaded leaves a filled list as it is, so this is where a list saved by another PC is
    // picked up. It must come before the rows are collected, since Load replaces them all.
    if (m_loadedFromFile && FileTime(GetPath()) > m_fileTime) Load();
    CollectForButton(category, titles);
    if (m_collectedPositions.empty()) AfxMessageBox("このボタンには、まだ書類が割り当てられていません。\n");
    DWORD& ext = AppServices().extFlags;
    bool ctrl = m_host.ctrlKeyDown && m_host.ctrlKeyDown();
    // Bit 0 of extFlags means a single document is taken without asking. Holding Ctrl brings the
    // dialog up anyway, which is the way to reach the list and to switch that bit off again.
    if (m_collectedPositions.size() == 1 && !ctrl && (ext & 1)) return m_collectedPositions[0];
    CSelectDocRequest req;
    req.names.Copy(m_collectedNames);
    req.positions = m_collectedPositions;
    req.screen = category;
    req.titles = titles;
    req.patterns = patterns;
    req.dialogId = dialogId;
    req.controlId = controlId;
    req.pickSingle = (ext & 1) ? TRUE : FALSE;
    req.selected = m_collectedPositions.empty() ? -1 : 0;
    int code = m_host.chooseDocument ? m_host.chooseDocument(req) : IDCANCEL;
    int result = -1;
    if (code == IDOK || code == 1744) {
        // What was chosen, not a line: a changed list no longer matches the lines offered.
        int pos = -1;
        if (req.chosen) {
            for (size_t i = 0; i < m_items.size() && pos < 0; ++i)
                if (m_items[i] == req.chosen) pos = (int)i;
        } else if (!req.changed && req.selected >= 0 && req.selected < (int)req.positions.size()) {
            pos = req.positions[(size_t)req.selected];
        }
        if (pos >= 0 && pos < GetSize()) {
            result = pos;
            if (code == 1744) m_repairRequest = TRUE;
        } else if (req.chosen || req.selected >= 0) {
            AfxMessageBox("登録されている書類に問題があるものが含まれています。");
        }
        // The dialog edited the list, so the names and positions collected above are out of date.
        if (req.changed) CollectForButton(category, titles);
    }
    // Taken over after a cancel too, because the setting is separate from the choice. Only bit 0
    // changes; ext refers to the shared flags, so the assignment below takes effect everywhere,
    // and the host stores it only on a real change.
    DWORD newExt = req.pickSingle ? (ext | 1) : (ext & ~1u);
    if (newExt != ext) {
        ext = newExt;
        if (m_host.saveExtFlags) m_host.saveExtFlags(ext);
    }
    return result;
}

// ---------------------------------------------------------------- packages

void CAssignList::Assign(const CString& screen, const CString& buttonIn, const CString& definitionFile,
                         const CString& documentName, const CString& remark, bool announce) {
    // A button given with alternatives is stored under the first: 申立書|調停申立書|訴状 becomes 申立書, the
    // form CollectForButton can match.
    CString button = buttonIn;
    int bar = button.Find('|');
    if (bar >= 0) button = button.Left(bar);
    // Screen, button and document name identify a row. Assigning the same one again overwrites it
    // in place, so it keeps its place in the button's list and no duplicate arises.
    for (CGenItem* g : m_items) {
        if (g->screen == screen && g->button == button && g->displayName == documentName) {
            g->definitionFile = definitionFile;
            g->pattern = "*.TXT";
            g->flag = 0;
            g->note = remark;
            AppServices().dirtyMask |= kDirtyBit;
            if (announce) {
                CString msg;
                msg.Format("画面[%s]の[%s]ボタンに書類'%s'を割り当てました", (const char*)screen, (const char*)button,
                           (const char*)documentName);
                AfxMessageBox(msg);
            }
            return;
        }
    }
    int lastSameButton = -1, lastSameScreen = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->screen != screen) continue;
        lastSameScreen = (int)i;
        if (m_items[i]->button == button) lastSameButton = (int)i;
    }
    // If the screen has rows 3 to 6 and the button rows 4 and 5, the new row goes to 6; without
    // that button it goes to 7, and without the screen to the end. A grouped list thus stays
    // grouped.
    int at = lastSameButton >= 0 ? lastSameButton + 1 : (lastSameScreen >= 0 ? lastSameScreen + 1 : GetSize());
    InsertAt(at, new CGenItem(screen, button, documentName, definitionFile, "*.TXT", 0, remark));
    AppServices().dirtyMask |= kDirtyBit;
    if (announce) {
        CString msg;
        msg.Format("画面[%s]の[%s]ボタンに書類'%s'を割り当てました", (const char*)screen, (const char*)button,
                   (const char*)documentName);
        AfxMessageBox(msg);
    }
}

namespace {

// One block of a package, held in memory until the user has agreed. For a DEL block, name holds
// the whole "screen,button,document" text and lines stays empty. outside marks a NAME whose path
// leaves the template folder; it is neither listed nor written.
struct UdcSection {
    bool del = false;
    CString name, kind;              // NAME sections
    CStringArray lines;              // the lines up to the empty line
    bool outside = false;
};

}  // namespace

// False means only that writing a file failed, and it stops the remaining packages. A package that
// can't be opened, is refused or is declined gives true, so the next one still gets its turn.
bool CAssignList::InstallUdcFile(const CString& path, const char* forcedScreen, const char* forcedButton) {
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) return true;
    // Read the whole package first: the user confirms what it brings before anything is written.
    std::vector<UdcSection> sections;
    CString line;
    bool refused = false;
    CString refusal;
    long binaryBytes = 0;
    while (file.ReadString(line)) {
        line = line.LeftWhole(1023);
        UdcSection s;
        if (StartsNoCase(line, "NAME")) {
            CString rest = line.Mid(4);
            // Whatever sticks to the keyword is skipped up to the first blank: "NAME01 x.TXT,B"
            // gives the name x.TXT and the kind B. Without a blank the name is empty.
            int blank = rest.Find(' ');
            rest = blank >= 0 ? rest.Mid(blank + 1) : CString();
            int comma = rest.Find(',');
            s.name = (comma >= 0 ? rest.Left(comma) : rest);
            s.name.Trim(" \t");
            s.kind = comma >= 0 ? rest.Mid(comma + 1) : CString();
            s.kind.Trim(" \t");
            CString probe;
            s.outside = !MakePathInFolder(m_host.templateFolder, s.name, probe);
        } else if (StartsNoCase(line, "DEL")) {
            s.del = true;
            CString rest = line.Mid(3);
            int blank = rest.Find(' ');
            s.name = blank >= 0 ? rest.Mid(blank + 1) : CString();
        } else {
            // Any other heading ends the reading; the blocks read before it still count.
            break;
        }
        CString body;
        while (file.ReadString(body)) {
            if (body.IsEmpty()) break;
            if (s.del) continue;
            s.lines.Add(body.LeftWhole(1023));
            if (s.lines.GetSize() > 100000) break;
        }
        if (!s.del && !s.outside) {
            bool macro = false;
            if (!AllowedPackageFile(s.name, macro)) {
                refused = true;
                refusal = s.name;
            }
            if (s.kind.CompareNoCase("B") == 0) {
                // Counts the last digit of each run of hex digits, which is the number of bytes
                // the writing step will produce: "1F 0A,7" counts 3. The sum runs over all blocks,
                // so the limit applies to the whole package.
                for (INT_PTR i = 0; i < s.lines.GetSize(); ++i) {
                    const CString& l = s.lines[i];
                    for (int k = 0; k < l.GetLength(); ++k)
                        if (IsHex(l[k]) && (k + 1 == l.GetLength() || !IsHex(l[k + 1]))) ++binaryBytes;
                }
                if (binaryBytes > kMaxUdcBinary) {
                    refused = true;
                    refusal = s.name;
                }
            }
        }
        sections.push_back(std::move(s));
        if (sections.size() > 10000) break;
    }
    file.Close();
    // One refused file refuses the whole package, and since nothing has been written yet there is
    // nothing to undo.
    if (refused) {
        AfxMessageBox(CString("テンプレートパッケージ") + GetFileNameWithExt(path) + "の" + refusal +
                      "は取り込めないため、パッケージを取り込みませんでした。");
        return true;
    }
    // The confirmation lists what would be written and assigned.
    CString list;
    bool macro = false;
    for (const UdcSection& s : sections) {
        if (s.del || s.outside) continue;
        bool m = false;
        AllowedPackageFile(s.name, m);
        macro = macro || m;
        list += CString("  ") + s.name + "\n";
    }
    CString question = CString("テンプレートパッケージ") + GetFileNameWithExt(path) + "を取り込みますか？\n" + list;
    if (macro) question += "マクロを含むファイルがあります。信頼できる提供元のものだけを取り込んでください。\n";
    // A declined package stays in the folder and is offered again the next time packages are
    // installed.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
    // The blocks are carried out in the package's order, so a DEL before a NAME can clear away a
    // row that the NAME then assigns anew.
    for (const UdcSection& s : sections) {
        if (s.del) {
            std::vector<CString> f = Split(s.name, ',');
            if (f.size() < 3) continue;
            CString b = f[1], n = f[2];
            b.Trim(" \t");
            n.Trim(" \t");
            // Runs from the end because RemoveAt shifts the later rows down; this way the rows
            // still to be checked keep their index.
            for (int i = GetSize() - 1; i >= 0; --i)
                if (m_items[(size_t)i]->screen == f[0] && m_items[(size_t)i]->button == b &&
                    m_items[(size_t)i]->displayName == n) {
                    RemoveAt(i);
                    AppServices().dirtyMask |= kDirtyBit;
                }
            continue;
        }
        if (s.outside) continue;
        CString target;
        MakePathInFolder(m_host.templateFolder, s.name, target);
        std::string bytes;
        // Any kind other than B or T, an empty one included, is a definition. Its first line names
        // the screen and button and isn't written to the file; its second is the header, which is
        // both written and read for the assignment.
        bool definition = s.kind.CompareNoCase("B") != 0 && s.kind.CompareNoCase("T") != 0;
        if (s.kind.CompareNoCase("B") == 0) {
            for (INT_PTR i = 0; i < s.lines.GetSize(); ++i) {
                const CString& l = s.lines[i];
                int value = 0;
                bool inRun = false;
                // Goes one step past the line's end so that a run reaching the end is closed too.
                // Each run makes one byte, and a run never continues on the next line.
                for (int k = 0; k <= l.GetLength(); ++k) {
                    char c = k < l.GetLength() ? l[k] : 0;
                    if (k < l.GetLength() && IsHex(c)) {
                        // Setting bit 0x20 turns a capital letter into a small one, so one formula
                        // serves both: "1F" is 1 * 16 + 15 = 31. The mask keeps the last two
                        // digits of a longer run, so "123" gives 0x23.
                        value = (value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10)) & 0xFF;
                        inRun = true;
                    } else if (inRun) {
                        bytes += (char)value;
                        value = 0;
                        inRun = false;
                    }
                }
            }
        } else {
            for (INT_PTR i = definition ? 1 : 0; i < s.lines.GetSize(); ++i) {
                if (definition && i == 1) {
                    bytes += s.lines[1].str();
                    bytes += "\r\n";
                    continue;
                }
                bytes += s.lines[i].str();
                bytes += "\r\n";
            }
        }
        CFile out;
        CFileException fe;
        // modeCreate empties a file of the same name, so a package replaces an existing template.
        if (!out.Open(target, CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite, &fe)) {
            AfxMessageBox(fe.GetErrorMessage());
            return false;
        }
        try {
            out.Write(bytes.data(), (UINT)bytes.size());
            out.Close();
        } catch (const CException& e) {
            out.Abort();
            AfxMessageBox(e.GetErrorMessage());
            return false;
        }
        if (definition && s.lines.GetSize() >= 2) {
            std::vector<CString> sb = Split(s.lines[0], ',');
            CString screen = sb.size() > 0 ? sb[0] : CString();
            CString button = sb.size() > 1 ? sb[1] : CString();
            bool forced = forcedScreen != nullptr;
            // A caller that names the screen overrides the package's own line, and the assignment
            // is then made without a message.
            if (forced) {
                screen = forcedScreen;
                button = forcedButton ? forcedButton : "";
            }
            CDefinitionHeader h = ReadDefinitionHeader(s.lines[1]);
            Assign(screen, button, s.name, h.documentName, h.remark, !forced);
        }
    }
    CStringArray trash;
    // Removing the package is what keeps it from being offered again. A failure is only reported,
    // since its contents are already in place.
    trash.Add(path);
    if (!DeleteToRecycleBin(trash)) AfxMessageBox(path + "が削除出来ませんでした。");
    return true;
}

void CAssignList::InstallUdcFiles(const char* forcedScreen, const char* forcedButton) {
    EnsureLoaded();
    // Assign places a new row after the last one of its screen, which keeps screens together only
    // if they are together beforehand.
    GroupByScreen();
    std::vector<CString> packages;
    CString folder = m_host.templateFolder;
    std::string native = ToNativePath(folder);
    if (IsDirectory(folder)) {
        std::error_code ec;
        // The packages are collected first and installed afterwards, because installing writes and
        // deletes files in this same folder. With the error code, a folder that can't be opened
        // gives no packages instead of an exception.
        for (const auto& e : std::filesystem::directory_iterator(native, ec)) {
            std::string n = e.path().filename().string();
            if (n.size() > 4 && CString(n.substr(n.size() - 4).c_str()).CompareNoCase(".UDC") == 0 && e.is_regular_file())
                packages.push_back(WithFolderSeparator(folder) + FromNativePath(n));
        }
    }
    for (const CString& p : packages)
        if (!InstallUdcFile(p, forcedScreen, forcedButton)) return;
    // Reached only if no write failed. After a failure the rows already changed stay in memory
    // with the dirty bit set, still to be saved.
    if (AppServices().dirtyMask & kDirtyBit) Save();
}
