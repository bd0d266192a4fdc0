#include "core/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/CodePage.h"
#include "core/Paths.h"

namespace {

// The subject of a sentence: the word for "file", with the name when it is known, as the clerk finds
// it on this machine (a stored path joined to a native folder mixes "\\" and "/").
CString FileSubject(const CString& name) {
    CString s = CodePage::FromUtf8(u8"ファイル");
    if (!name.IsEmpty()) s += " " + ShownPath(name) + " ";
    return s;
}

}  // namespace

bool CException::GetErrorMessage(char* buf, UINT maxLen, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!buf || maxLen == 0) return false;
    CString text = GetErrorMessage().LeftWhole((int)std::min<UINT>(maxLen - 1, 0x7FFFFFFF));
    std::memcpy(buf, text.GetString(), (size_t)text.GetLength());
    buf[text.GetLength()] = '\0';
    return true;
}

CString CFileException::GetErrorMessage() const {
    // Most sentences follow the file subject; the first two stand alone.
    switch (m_cause) {
    case none:
        return CodePage::FromUtf8(u8"エラーはありません。");
    case removeCurrentDir:
        return CodePage::FromUtf8(u8"現在のフォルダは削除できません。");
    default:
        break;
    }
    const char8_t* what = u8"でエラーが発生しました。";
    // Causes of our own refusals, told apart by the system error kept with them.
    if (m_cause == lockViolation && m_lOsError == ENOLCK) {
        what = u8"は共有の保護（ファイルのロック）が使えない場所にあるため開けません。";
        return FileSubject(m_strFileName) + CodePage::FromUtf8(what);
    }
    if (m_cause == accessDenied && m_lOsError == EINVAL) {
        what = u8"は通常のファイルではないため開けません。";
        return FileSubject(m_strFileName) + CodePage::FromUtf8(what);
    }
    switch (m_cause) {
    case fileNotFound: what = u8"が見つかりません。"; break;
    case badPath: what = u8"のパスが正しくありません。"; break;
    case tooManyOpenFiles: what = u8"を開けません。開いているファイルが多すぎます。"; break;
    case accessDenied: what = u8"にアクセスできません。"; break;
    case invalidFile: what = u8"は開かれていないか、無効です。"; break;
    case directoryFull: what = u8"を作成できません。フォルダがいっぱいです。"; break;
    case badSeek: what = u8"の読み書き位置を移動できません。"; break;
    case hardIO: what = u8"の読み書き中に入出力エラーが発生しました。"; break;
    case sharingViolation: what = u8"は他のアプリケーションが使用中です。"; break;
    case lockViolation: what = u8"はロックされています。"; break;
    case diskFull: what = u8"を書き込めません。ディスクがいっぱいです。"; break;
    case endOfFile: what = u8"の終わりを越えて読み込もうとしました。"; break;
    default: break;
    }
    return FileSubject(m_strFileName) + CodePage::FromUtf8(what);
}

int CFileException::OsErrorToCause(int err) {
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY: return accessDenied;
    case EBADF: return invalidFile;
    case EMLINK: return directoryFull;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(int err, const char* fileName) {
    throw CFileException(OsErrorToCause(err), err, fileName);
}

void CFileException::Throw(int cause, const char* fileName) {
    throw CFileException(cause, -1, fileName);
}

CString CArchiveException::GetErrorMessage() const {
    const char8_t* what = u8"の内容が正しくありません。";
    switch (m_cause) {
    case none: return CodePage::FromUtf8(u8"エラーはありません。");
    case readOnly: what = u8"は読み込み用に開かれているため書き込めません。"; break;
    case endOfFile: what = u8"が途中で終わっています。"; break;
    case writeOnly: what = u8"は書き込み用に開かれているため読み込めません。"; break;
    case badIndex: what = u8"の形式が正しくありません。"; break;
    case badClass: what = u8"に正しくない種類のデータがあります。"; break;
    case badSchema: what = u8"はこのバージョンでは読み込めません。"; break;
    default: break;
    }
    return FileSubject(m_strFileName) + CodePage::FromUtf8(what);
}

void CArchiveException::Throw(int cause, const char* fileName) {
    throw CArchiveException(cause, fileName);
}

CString CMemoryException::GetErrorMessage() const {
    return CodePage::FromUtf8(u8"メモリが不足しています。");
}

CString CInvalidArgException::GetErrorMessage() const {
    return CodePage::FromUtf8(u8"パラメータが正しくありません。");
}

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
