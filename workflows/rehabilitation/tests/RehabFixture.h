// A rehabilitation case with filed claims and schedules, and an asker that records every message
// and answers questions from a queue.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <vector>

#include "model/Cust.h"
#include "workflows/rehabilitation/RehabPlan.h"

inline std::vector<int> Repeat(int n, int value, std::vector<int> tail = {}) {
    std::vector<int> v((size_t)n, value);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}
inline long long Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0LL); }
inline std::vector<int> Values(const CArray<int, int>& a) { return std::vector<int>(a.begin(), a.end()); }

class RehabFixture : public ::testing::Test {
protected:
    void SetUp() override {
        env.today = CDate(2026, 5, 15);
        env.ask = [this](const CString& text, UINT type) {
            messages.push_back(text);
            if ((type & MB_TYPEMASK) == MB_YESNO) {
                if (answers.empty()) return IDNO;
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return IDOK;
        };
        R().startYear = 2026;
        R().startMonth = 10;
    }
    CResche& R() { return cust.Reschedule; }
    CSaiItem& AddClaim(int id, int acknowledged, int kind = 0, int deleted = 0) {
        auto* c = new CSaiItem;
        c->claimId = id;
        c->Iginashi = acknowledged;
        c->Val = acknowledged;
        c->Kubun = (BYTE)kind;
        c->deleted = (BYTE)deleted;
        R().claims.Add(c);
        return *c;
    }
    CHensaiPlan2& AddPlan(int id, int total, int instalment, int bonus = 0) {
        auto* p = new CHensaiPlan2;
        p->claimId = id;
        p->Credit = total;
        p->RepayOnMonth = instalment;
        p->RepayOnBonus = bonus;
        R().plans.Add(p);
        return *p;
    }
    void SetAmounts(CHensaiPlan2& p, const std::vector<int>& v) {
        p.amounts.RemoveAll();
        p.bonusAmounts.RemoveAll();
        for (int x : v) {
            p.amounts.Add(x);
            p.bonusAmounts.Add(0);
        }
        p.RepayTimes = (int)v.size();
    }
    CRehabPlanCalc Calc() { return CRehabPlanCalc(cust, env); }
    std::vector<CString> Messages() {
        auto m = messages;
        messages.clear();
        return m;
    }

    CCust cust;
    CRehabEnv env;
    std::vector<CString> messages;
    std::deque<int> answers;
};
