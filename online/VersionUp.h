// The version-up query: the web server's list of releases newer than the running build, and the
// master lists of files.csv that are newer than the local copies.
#pragma once

#include <functional>

#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "online/UpdateList.h"

class CVerupItem : public CObject {
    DECLARE_DYNAMIC(CVerupItem)
public:
    CVerupItem();
    int m_nBuild = 0;
    __time64_t m_tDate;  // 2000-01-01 00:00:00 in Japan until the reply gives one
    CString m_strVersion;
    CString m_strContent;  // lines separated by CR LF
};
typedef CTypedPtrArray<CObArray, CVerupItem*> CVerupItemArray;

// Reads the reply of "/admin/update_info.php": count takes the <result> value (it is left as it
// was without one); each <BuildNum> line starts an item, appended to items (the caller owns them).
void ParseVersionUpReply(const CString& reply, int& count, CVerupItemArray& items);
// True when the local file is missing or older than the row's date.
bool IsRowNewerThanLocal(const CUpdateRow& row, const char* localPath);
// The whole query: -1 when it failed (build 0 and a failed post with their messages; a server that is
// not configured, another status or a reply without a result line silently); otherwise the releases
// the server counted plus one item "<name>が更新されています。" for each newer master list.
// keepGoing is asked now and then while the server is asked (a progress window's step); false breaks
// the question off, which then fails without a word (also when it comes while the list of files is
// fetched).
int QueryVersionUpdates(const CUpdateServer& server, int runningBuild, const char* otherFolder, CVerupItemArray& items,
                        std::function<bool()> keepGoing = {});
