// The aids every address form of this workflow shares: postal code from the address and back, the
// address popups (candidate list, then the house-number keypad), the date picker, the photo and the
// mail button.
#pragma once

#include <vector>

#include "core/String.h"
#include "gui/Dialog.h"

class CAddressChoice1Dlg;
class CAddressChoice2Dlg;

class CAddressAid {
public:
    // An address field with its popup button.
    struct Field {
        int editId;
        int buttonId;
    };
    // fields: the address fields in popup-mode order (mode 2i+1 list, 2i+2 keypad for field i);
    // lockIds: the buttons disabled while a popup is open.
    CAddressAid(CDialog& dlg, int postalId, std::vector<Field> fields, std::vector<int> lockIds);
    ~CAddressAid();
    CAddressAid(const CAddressAid&) = delete;
    CAddressAid& operator=(const CAddressAid&) = delete;

    // Opens the postal-code directory if it is not yet.
    static void EnsureDirectory();
    // Postal code from the first field's address (followed directly by the text of edit tailId when
    // given); an empty address is refused with a message. A code the directory does not find empties
    // the postal code and keeps the address.
    void FindPostCode(int tailId = 0);
    // The postal edit lost the focus: an open popup closes; an empty address follows a given code.
    void PostalKillFocus();
    // The popup of field index i.
    void OpenPopup(int i);
    // Notifications 1165 (a choice) and 1164 (closed) of the popups.
    void OnChosen();
    void ClosePopup();
    int Mode() const { return m_mode; }
    CWnd* Popup() const;

private:
    void OpenKeypad(int field, const CString& text);
    CString FieldText(int field) const;
    void SetFieldText(int field, const CString& text);
    void Lock(bool locked);

    CDialog& m_dlg;
    int m_postalId;
    std::vector<Field> m_fields;
    std::vector<int> m_lockIds;
    int m_mode = 0;
    CAddressChoice1Dlg* m_list = nullptr;
    CAddressChoice2Dlg* m_keypad = nullptr;
};

// The date picker on a date text; true when it was confirmed.
bool PickDateText(CWnd* parent, CString& text);
// Asks for a picture file; true with the chosen path.
bool ChoosePhotoFile(CWnd* parent, CString& path);
// "mailto:" with the address percent-encoded (UTF-8), handed to the desktop's opener.
CString BuildMailtoUrl(const CString& address);
void OpenMailProgram(const CString& address);
// Replaces the items of a policy list by the office's list (PolicyChoices); nothing when the office
// has none.
void FillPolicyList(CWnd* dlg, int comboId);
// The policies of the office's list: one a line whatever ends the lines, trimmed, blank ones left out.
std::vector<CString> PolicyChoices(const CString& text);

// The marks of the small picture buttons.
extern const char kPostalMark[];    // beside a postal code
extern const char kListMark[];      // beside an address: the candidate popup
extern const char kDateMark[];      // beside a date: the date picker
extern const char kMemoAddMark[];   // a memo line
extern const char kMemoFindMark[];  // memo search
