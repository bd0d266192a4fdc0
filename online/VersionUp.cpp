#include "online/VersionUp.h"

#include "common/EraDate.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "online/HttpFormPost.h"

IMPLEMENT_DYNAMIC(CVerupItem, CObject)

namespace {

// The value of a line starting with <tag> (any letter case): the text up to </tag> on the line,
// empty without it. False when the line does not start with the tag.
bool TagValue(const CString& line, const char* tag, CString& value) {
    const CString open = CString("<") + tag + ">";
    if (line.Left(open.GetLength()).CompareNoCase(open) != 0) return false;
    const CString rest = line.Mid(open.GetLength());
    CString lowerRest = rest, close = CString("</") + tag + ">";
    lowerRest.MakeLower();
    close.MakeLower();
    const int end = lowerRest.Find(close);
    value = end < 0 ? CString() : rest.Left(end);
    return true;
}

int DecimalOf(const CString& text) {
    long long n = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        if ((n = n * 10 + (text[i] - '0')) > 0x7FFFFFFF) return 0;
    return (int)n;
}

CString BeforeContentEnd(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    const int end = lower.Find("</content>");
    return end < 0 ? text : text.Left(end);
}

}  // namespace

CVerupItem::CVerupItem() : m_tDate(JapanMakeTime(2000, 1, 1, 0, 0, 0)) {}

void ParseVersionUpReply(const CString& reply, int& count, CVerupItemArray& items) {
    CVerupItem* current = nullptr;
    int start = 0;
    while (start <= reply.GetLength()) {
        int lf = reply.Find('\n', start);
        CString line = lf < 0 ? reply.Mid(start) : reply.Mid(start, lf - start);
        line.Trim("\r\n");
        if (line.IsEmpty()) break;
        CString value;
        if (TagValue(line, "result", value)) {
            count = DecimalOf(value);
        } else if (TagValue(line, "BuildNum", value)) {
            if (current) items.Add(current);
            current = new CVerupItem;
            current->m_nBuild = DecimalOf(value);
        } else if (!current) {
            // Nothing to act on before the first release.
        } else if (TagValue(line, "VersionNum", value)) {
            current->m_strVersion = value;
        } else if (TagValue(line, "UpdateDate", value)) {
            current->m_tDate = ParseDateTimeChecked(value);
        } else if (line.Left(9).CompareNoCase("<Content>") == 0) {
            current->m_strContent = BeforeContentEnd(line.Mid(9));
        } else {
            current->m_strContent += "\r\n" + BeforeContentEnd(line);
        }
        if (lf < 0) break;
        start = lf + 1;
    }
    if (current) items.Add(current);
}

bool IsRowNewerThanLocal(const CUpdateRow& row, const char* localPath) {
    CFileStatus status;
    if (!CFile::GetStatus(localPath, status)) return true;
    return status.m_mtime.GetTime() < ParseDateTimeChecked(row.m_strDate);
}

int QueryVersionUpdates(const CUpdateServer& server, int runningBuild, const char* otherFolder, CVerupItemArray& items,
                        std::function<bool()> keepGoing) {
    if (runningBuild <= 0) {
        AfxMessageBox("別のパソコンでバージョンアップを実行してください", MB_OK);
        return -1;
    }
    if (!server.IsConfigured()) return -1;
    CHttpFormPost post;
    post.m_strUrl = server.UrlOf("/admin/update_info.php");
    post.m_arrFieldNames.Add("K");
    post.m_arrFieldValues.Add("1");
    post.m_arrFieldNames.Add("B");
    post.m_arrFieldValues.Add(CString::Printf("%d", runningBuild));
    post.m_bRawResponse = true;
    // The question waits on its own thread; keepGoing (a window's step) is asked here meanwhile.
    if (!post.PostBeside(keepGoing)) {
        if (post.m_bAborted) return -1;
        // A post that broke off is told with the transport's code and what arrived; an answer with
        // another status fails silently.
        if (post.m_nErrorCode != 0 || post.m_nStatusCode == 0)
            AfxMessageBox(CString::Printf("送信できませんでした(%d)(%s)", post.m_nErrorCode, post.m_strResponse.GetString()),
                          MB_OK);
        return -1;
    }
    int count = -1;
    ParseVersionUpReply(post.m_strResponse, count, items);
    // A reply without its result line is a failed query, whatever changed files follow.
    if (count < 0) return -1;
    std::vector<CUpdateRow> rows;
    if (FetchUpdateList(server, FolderFilePath(otherFolder, "files.csv"), rows) != UpdateListResult::ok) {
        // Stopped while the list was asked for: the releases alone would pass for all there is.
        if (keepGoing && !keepGoing()) return -1;
        return count;
    }
    for (const CUpdateRow& row : rows) {
        if (IsProgramFolderRow(row) || !IsUpdatableName(row.m_strName)) continue;
        if (!IsRowNewerThanLocal(row, FolderFilePath(otherFolder, row.m_strName))) continue;
        CVerupItem* item = new CVerupItem;
        item->m_strContent = row.m_strName + "が更新されています。";
        items.Add(item);
        ++count;
    }
    return count;
}
