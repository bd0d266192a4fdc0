/*
 * Turns attachments into the text of a MIME body: it gives them distinct names, writes each part's
 * header lines and encodes the bytes line by line. AppendPart is the way in. It keeps the message
 * in m_pMessage, appends the sub-header and hands the data to AttachBuffer or AttachFile, which
 * both cut it into lines for AppendLine. AppendLine reports progress through m_pMessage, so a
 * direct call of the Attach methods notifies only a message kept by an earlier AppendPart.
 */
#include "online/AppOctetStream.h"

#include <vector>

#include "core/Paths.h"
#include "online/MIMECode.h"

namespace {
// A multiple of three, so that a full line encodes without padding (54 / 3 * 4 = 72) and only the
// last line can carry "=".
const int kLineBytes = 54;    // 72 Base64 characters
const int kAppendStep = 300000;
}  // namespace

std::vector<CString> AttachmentNames(const std::vector<CString>& paths) {
    std::vector<CString> own, names;
    for (const CString& path : paths) own.push_back(path.Mid(PathNameStart(path)));
    auto taken = [&](const CString& name, size_t upTo, const std::vector<CString>& list) {
        for (size_t i = 0; i < upTo && i < list.size(); ++i)
            if (list[i].CompareNoCase(name) == 0) return true;
        return false;
    };
    // For "a.txt", "A.txt", "a_2.txt" the first stays; the second clashes, "A_2.txt" belongs to
    // the third file, so it becomes "A_3.txt"; the third then keeps its own name.
    for (size_t i = 0; i < own.size(); ++i) {
        CString name = own[i];
        if (taken(name, names.size(), names)) {
            // "." is never a double-byte character's trail byte.
            const int dot = name.ReverseFind('.');
            const CString title = dot < 0 ? name : name.Left(dot), ext = dot < 0 ? CString() : name.Mid(dot);
            // Nor a number another file of the mail goes under by its own name.
            for (int n = 2;; ++n) {
                name = title + CString::Printf("_%d", n) + ext;
                if (!taken(name, names.size(), names) && !taken(name, own.size(), own)) break;
            }
        }
        names.push_back(name);
    }
    return names;
}

CString CAppOctetStream::GetContentTypeString() { return "application/octet-stream"; }

CString CAppOctetStream::BuildSubHeader(CMIMEMessage::CMIMEPart* part) {
    // A part with DATA_IN_CONTENT needs NAME_IN_PARAMETERS as well, or the file name would be cut
    // out of the data bytes.
    const CString& source = (part->m_nEncoding & NAME_IN_PARAMETERS) ? part->m_strParameters : part->m_strContent;
    CString name = source.Mid(PathNameStart(source));
    CString fileParameter = (part->m_nEncoding & FILE_NAME) ? "; file=" + name : CString();
    return "Content-Type: " + GetContentTypeString() + fileParameter +
           "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=" + name + "\r\n\r\n";
}

int CAppOctetStream::AppendPart(CMIMEMessage::CMIMEPart* part, CMIMEMessage* message) {
    m_pMessage = message;
    message->m_body.Append(BuildSubHeader(part));
    if (part->m_nEncoding & DATA_IN_CONTENT) {
        AttachBuffer(part->m_strContent, message->m_body);
        return 1;
    }
    CFile file;
    if (!file.Open(part->m_strContent, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return 0;
    AttachFile(file, message->m_body);
    file.Abort();
    return 1;
}

void CAppOctetStream::AppendLine(const BYTE* bytes, int count, long long& total, CStringAppender& body) {
    // A line adds at most 54 bytes, so it can cross one boundary at most: 9990 + 54 = 10044 takes
    // the quotient from 0 to 1 and notifies 10.
    const long long before = total / 10000;
    total += count;
    if (total / 10000 != before && m_pMessage) m_pMessage->NotifyStage((int)(total / 10000) * 10, 0);
    CString line = m_codec.Encode(bytes, count);
    line += "\r\n";
    body.Append(line.GetString(), line.GetLength());
}

void CAppOctetStream::AttachFile(CFile& file, CStringAppender& body) {
    body.Begin(kAppendStep);
    // Read in large blocks; the lines are cut from them 54 bytes at a time as if read one by one.
    std::vector<BYTE> block((size_t)kLineBytes * 2000);
    size_t have = 0, at = 0;
    bool ended = false;
    long long total = 0;
    for (;;) {
        if (have - at < (size_t)kLineBytes && !ended) {
            std::copy(block.begin() + (long)at, block.begin() + (long)have, block.begin());
            have -= at;
            at = 0;
            // Reads until the block is full or the file ends: a short read must not leave a short
            // line in the middle, because the loop below takes that for the end.
            while (have < block.size() && !ended) {
                UINT n = 0;
                try {
                    n = file.Read(block.data() + have, (UINT)(block.size() - have));
                } catch (const CFileException&) {
                    // A file error ends the attachment with what was read.
                    n = 0;
                }
                if (n == 0) ended = true;
                have += n;
            }
        }
        const int count = (int)std::min<size_t>(have - at, (size_t)kLineBytes);
        AppendLine(block.data() + at, count, total, body);
        at += (size_t)count;
        // A file of exactly 108 bytes gives two full lines and then a call with zero bytes, which
        // ends the loop.
        if (count < kLineBytes) break;
    }
    body.Append("\r\n", 2);
    body.End();
}

void CAppOctetStream::AttachBuffer(const CString& bytes, CStringAppender& body) {
    body.Begin(kAppendStep);
    const BYTE* data = (const BYTE*)bytes.GetString();
    const int size = bytes.GetLength();
    long long total = 0;
    int at = 0;
    // Runs once even for an empty buffer; 108 bytes end after the second line, without the extra
    // zero-byte call of AttachFile.
    do {
        const int count = std::min(size - at, kLineBytes);
        AppendLine(data + at, count, total, body);
        at += count;
    } while (at < size);
    body.Append("\r\n", 2);
    body.End();
}
