// What the shared controls need of later parts of the system: the bank lists, the debtor picker
// and the schedule selection of a calendar day cell. The application installs the real ones.
#pragma once

#include <vector>

#include "core/String.h"

class CWnd;

struct CBankEntry {
    int code = 0;
    CString name;
};
struct CBranchEntry {
    int bankCode = 0;
    int code = 0;
    CString name;
};

class IBankList {
public:
    virtual ~IBankList() = default;
    // Loads both lists when they are empty (a failed read is reported by the loader).
    virtual void EnsureLoaded() = 0;
    virtual const std::vector<CBankEntry>& Banks() const = 0;
    virtual const std::vector<CBranchEntry>& Branches() const = 0;
    // The first bank of that name, retried with "銀行" appended; loads the lists first.
    const CBankEntry* FindBank(const CString& name);
    // The first branch of the bank of that name, retried with "支店" appended; does not load.
    const CBranchEntry* FindBranch(int bankCode, const CString& name) const;
};

class IDebtorPicker {
public:
    virtual ~IDebtorPicker() = default;
    // Index of the chosen debtor in the main frame's debtor list, -1 on Cancel.
    virtual int PickDebtor(CWnd* parent) = 0;
};

class IScheduleSelection {
public:
    virtual ~IScheduleSelection() = default;
    // Recorded just before the day cell asks for a new (32781) or an edited (32772) schedule item.
    virtual void SetSelection(int scheduleId, int dayCellId) = 0;
};

struct CControlServices {
    IBankList* banks = nullptr;
    IDebtorPicker* debtorPicker = nullptr;
    IScheduleSelection* schedule = nullptr;
};

// Never null; the fields are null until the application (or a test) installs providers.
CControlServices& ControlServices();
