#include "testing/MessageBoxDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/CodePage.h"

namespace {
const char* ButtonSetName(UINT set) {
    switch (set) {
        case MB_OKCANCEL: return "OK/Cancel";
        case MB_ABORTRETRYIGNORE: return "Abort/Retry/Ignore";
        case MB_YESNOCANCEL: return "Yes/No/Cancel";
        case MB_YESNO: return "Yes/No";
        case MB_RETRYCANCEL: return "Retry/Cancel";
        default: return "OK";
    }
}
}  // namespace

CMessageBoxDriver& CMessageBoxDriver::Instance() {
    static CMessageBoxDriver driver;
    return driver;
}

void CMessageBoxDriver::Reset() {
    m_answers.clear();
    m_boxes.clear();
    m_step = nullptr;
    m_declineUnqueued = false;
}

std::vector<CString> CMessageBoxDriver::Leftovers() const {
    std::vector<CString> out;
    for (int a : m_answers) out.push_back(CString::Printf("message box answer %d", a));
    return out;
}

int CMessageBoxDriver::OnMessageBox(const CString& text, const CString& caption, UINT type) {
    m_boxes.push_back({text, caption, type});
    if (m_step) m_step(text);
    std::vector<int> valid = MessageBoxAnswers(type);
    if (!m_answers.empty()) {
        int a = m_answers.front();
        m_answers.pop_front();
        if (std::find(valid.begin(), valid.end(), a) == valid.end())
            ADD_FAILURE() << "answer " << a << " is not a button of the " << ButtonSetName(type & MB_TYPEMASK)
                          << " message box \"" << CodePage::ToUtf8(text) << "\"";
        return a;
    }
    if ((type & MB_TYPEMASK) == MB_OK) return IDOK;
    if (m_declineUnqueued && !valid.empty()) return valid.back();
    ADD_FAILURE() << "no answer queued for the " << ButtonSetName(type & MB_TYPEMASK) << " message box \""
                  << CodePage::ToUtf8(text) << "\"";
    return MessageBoxDefaultAnswer(type);
}
