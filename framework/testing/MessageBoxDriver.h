// The message-box part of the UI test driver, without any GUI: it answers AfxMessageBox from a queue
// and records each box's text, so that engines linking framework/core only are tested without Qt.
// A box that needs an answer (anything but MB_OK) with none queued fails the test.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "core/MessageBox.h"
#include "core/String.h"

struct CMessageBoxRecord {
    CString text;
    CString caption;
    UINT type = 0;
    UINT Buttons() const { return type & MB_TYPEMASK; }
    UINT Icon() const { return type & MB_ICONMASK; }
};

class CMessageBoxDriver : public CMessageBoxHandler {
public:
    // The one driver that the test mains install as the message box handler.
    static CMessageBoxDriver& Instance();
    // Forgets queued answers, records and the step (each test starts clean).
    void Reset();
    // Queued answers not used by the end of the test.
    std::vector<CString> Leftovers() const;

    // Answers are used in order; an MB_OK box needs none.
    void AnswerMessageBox(int answer) { m_answers.push_back(answer); }
    const std::vector<CMessageBoxRecord>& MessageBoxes() const { return m_boxes; }
    CString LastMessageBoxText() const { return m_boxes.empty() ? CString() : m_boxes.back().text; }
    // Runs step with each box's text before the box is answered (another process letting go of a
    // file while the user reads the message, say); an empty function removes it.
    void OnEachMessageBox(std::function<void(const CString&)> step) { m_step = std::move(step); }

    // While on, a box that asks with no answer queued is answered with its last button (No,
    // Cancel), which leaves things as they were: for walks that press every box of a window.
    void DeclineUnqueued(bool on) { m_declineUnqueued = on; }

    int OnMessageBox(const CString& text, const CString& caption, UINT type) override;

private:
    std::deque<int> m_answers;
    std::vector<CMessageBoxRecord> m_boxes;
    std::function<void(const CString&)> m_step;
    bool m_declineUnqueued = false;
};
