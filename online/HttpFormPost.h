// One HTML-form style request (multipart/form-data by POST) to a web server; the reply as text.
// A plain value object: fill the public members, call Post once, read the status and the reply.
#pragma once

#include <functional>

#include "core/Collections.h"
#include "core/String.h"

class CHttpFormPost {
public:
    CHttpFormPost() = default;
    ~CHttpFormPost();
    CHttpFormPost(const CHttpFormPost&) = delete;
    CHttpFormPost& operator=(const CHttpFormPost&) = delete;

    // True only when the server answered 200 and the whole reply was read.
    bool Post();
    // Post run on a thread of its own (RunBeside) while the calling thread asks keepGoing (a
    // progress window's step), never from inside the transfer; false breaks the post off as
    // m_keepGoing does. Whatever the post throws there is a post that got no status.
    bool PostBeside(const std::function<bool()>& keepGoing);
    void BuildBody();
    // Takes the reply body into m_strResponse (converted from UTF-8 unless m_bRawResponse).
    bool ReadResponse(const std::string& reply);

    CString m_strUrl;
    CStringArray m_arrFieldNames;
    CStringArray m_arrFieldValues;
    CString m_strUploadPath;
    CString m_strUploadFileName;
    CString m_strUploadFieldName = "upfile";
    CString m_strResponse;
    int m_nStatusCode = 0;
    // Why the exchange failed when no status arrived (the transport's words), else empty.
    CString m_strError;
    // The transport's error code when the exchange broke off (the status may have arrived), else 0;
    // m_strResponse then holds what arrived of the reply.
    int m_nErrorCode = 0;
    // Bytes of the file part, allocated with malloc; the object frees them.
    BYTE* m_pUploadData = nullptr;
    int m_nUploadSize = 0;
    bool m_bRawResponse = false;
    CString m_strBoundary;
    CString m_strServer;
    CString m_strObject;
    unsigned short m_nPort = 0;
    CString m_strContentTypeHeader;
    BYTE* m_pBody = nullptr;
    int m_nBodySize = 0;
    // Time-outs of the exchange.
    long m_nConnectTimeoutMs = 30 * 1000;
    long m_nTotalTimeoutMs = 10 * 60 * 1000;
    // Asked now and then while the post runs; false breaks it off (m_bAborted, Post false).
    std::function<bool()> m_keepGoing;
    bool m_bAborted = false;

private:
    // Splits m_strUrl into scheme, server, port and object; false when it is not an http(s) URL.
    bool SplitUrl(CString& scheme);
};
