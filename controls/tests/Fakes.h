// Stand-ins for the providers of later subsystems.
#pragma once

#include "controls/ControlServices.h"

// Three banks, one name without 銀行.
class CFakeBankList : public IBankList {
public:
    // Counts its calls so that a test can prove the list is loaded once. Each call overwrites the
    // rows, so keep no pointer into them across a second one.
    void EnsureLoaded() override {
        ++loads;
        m_banks = {{1, "みずほ銀行"}, {5, "三菱ＵＦＪ銀行"}, {9900, "ゆうちょ"}};
        // Bank code, branch code, name. The first number must match a bank above.
        m_branches = {{1, 100, "本店"}, {1, 200, "渋谷支店"}, {5, 300, "新宿支店"}, {9900, 19, "〇一九店"}};
    }
    const std::vector<CBankEntry>& Banks() const override { return m_banks; }
    const std::vector<CBranchEntry>& Branches() const override { return m_branches; }
    int loads = 0;

private:
    std::vector<CBankEntry> m_banks;
    std::vector<CBranchEntry> m_branches;
};

class CFakeDebtorPicker : public IDebtorPicker {
public:
    int PickDebtor(CWnd*) override {
        ++calls;
        return answer;
    }
    int answer = -1;
    int calls = 0;
};

class CFakeSchedule : public IScheduleSelection {
public:
    void SetSelection(int id, int cell) override { scheduleId = id, dayCellId = cell; }
    // Stays at -2 until SetSelection is called.
    int scheduleId = -2;
    int dayCellId = 0;
};

// Installs fakes for one test and takes them away again.
class ServicesGuard {
public:
    // The services point into this guard, so they are valid only while it lives.
    ServicesGuard() {
        ControlServices().banks = &banks;
        ControlServices().debtorPicker = &picker;
        ControlServices().schedule = &schedule;
    }
    // Resets to default services, not to those installed before, so guards must not be nested.
    ~ServicesGuard() { ControlServices() = CControlServices(); }
    CFakeBankList banks;
    CFakeDebtorPicker picker;
    CFakeSchedule schedule;
};
