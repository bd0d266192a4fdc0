#include "documents/keywords/RehabClaimKeywords.h"

#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordTable.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace {

constexpr int kPerPage = 7;

CString FormalName(const CCust& cust, int claimId) {
    const CCredit* c = cust.FindCreditBySaikensId(claimId);
    return c ? c->officialName : CString();
}

struct Totals {
    LONGLONG filed = 0, acknowledged = 0, refused = 0;
    // The filings the totals count: a claim filed twice counts once, by its later filing, as in the plan.
    std::vector<const CSaiItem*> counted;
};

// One page of the acknowledgement list: the claims given (at most seven), blank rows after them.
void WriteAcknowledgementPage(CReplaceDoc& engine, const CCust& cust, const std::vector<int>& positions,
                              bool last, Totals& totals, CString& value) {
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, 7, last ? 11 : 9);
    t.SetCellGap(99);
    t.SetRowLeft(-99);
    const DWORD edges[] = {284, 2127, 3261, 4678, 6096, 7513, 10304};
    for (int c = 0; c < 7; ++c) t.SetColumnEdge(c, edges[c]);
    const CCellStyle head{20, 3, 17, 17, 17, 17};
    PutText(t, 0, 0, "債権者番号", CCellStyle{18, 3, 17, 17, 17, 17});
    t.SetLineSpacing(-200);
    t.StartVerticalMerge();
    t.SetRowHeight(510);
    for (int c : {1, 2}) {
        PutText(t, c, 0, "", head);
        t.HideCell(1);
    }
    PutText(t, 3, 0, "届　出　債　権", head);
    PutText(t, 4, 0, "", head);
    t.HideCell(1);
    PutText(t, 5, 0, "認　否　の　種　類", head);
    PutText(t, 6, 0, "備　　　　　　考", head);
    t.StartVerticalMerge();
    PutText(t, 0, 1, "", head);
    t.MergeWithAbove();
    t.SetRowHeight(510);
    PutText(t, 1, 1, "債権者", CCellStyle{20, 3, 17, 17, 17, 1});
    PutText(t, 2, 1, "種　類", CCellStyle{20, 3, 17, 1, 17, 1});
    PutText(t, 3, 1, "債権額", CCellStyle{20, 3, 17, 1, 17, 17});
    PutText(t, 4, 1, "認める額", CCellStyle{20, 3, 17, 17, 17, 1});
    PutText(t, 5, 1, "認めない額", CCellStyle{20, 3, 17, 1, 17, 17});
    PutText(t, 6, 1, "", head);
    t.MergeWithAbove();
    for (int k = 0; k < kPerPage; ++k) {
        const int r = 2 + k, top = k == 0 ? 17 : 1;
        const CSaiItem* item = k < (int)positions.size() ? cust.Reschedule.claims[positions[(size_t)k]] : nullptr;
        const bool decided = item && item->Ninpi != 0;
        PutText(t, 0, r, item ? IntToTextOrEmpty(positions[(size_t)k] + 1) : CString(), CCellStyle{18, 3, top, 17, 1, 17});
        t.SetRowHeight(1250);
        PutText(t, 1, r, item ? FormalName(cust, item->claimId) : CString(), CCellStyle{20, 0, top, 17, 1, 1});
        PutText(t, 2, r, item ? item->Kind : CString(), CCellStyle{20, 3, top, 1, 1, 1});
        const CCellStyle amount{20, 1, top, 1, 1, 17}, acknowledged{20, 1, top, 17, 1, 1};
        if (item) PutAmount(t, 3, r, item->Val, amount);
        else PutText(t, 3, r, "", amount);
        if (decided) {
            PutAmount(t, 4, r, AcknowledgedAmount(*item), acknowledged);
            PutAmount(t, 5, r, item->Igiari, amount);
        } else {
            PutText(t, 4, r, "", acknowledged);
            PutText(t, 5, r, "", amount);
        }
        const bool counted = item && std::find(totals.counted.begin(), totals.counted.end(), item) != totals.counted.end();
        // A filing the totals leave out says why, as on the claims list.
        const CString remark = !item ? CString() : !counted ? CString(FiledAgainRemark) : decided ? item->Comment : CString("認否留保");
        PutText(t, 6, r, remark, CCellStyle{20, 0, top, 17, 1, 17});
        if (counted) {
            totals.filed += item->Val;
            if (decided) {
                totals.acknowledged += AcknowledgedAmount(*item);
                totals.refused += item->Igiari;
            }
        }
    }
    if (last) {
        for (int c = 0; c < 7; ++c) {
            PutText(t, c, 9, "", c == 6 ? CCellStyle{20, 0, 17, 0, 0, 0} : CCellStyle{20, 0, 17, 0, 17, 0});
            if (c == 0) t.SetRowHeight(-220);
        }
        for (int c : {0, 1}) {
            PutText(t, c, 10, "", CCellStyle{36, 3, 17, 17, 17, 1});
            t.HideCell(1);
        }
        PutText(t, 2, 10, "合　　計", CCellStyle{36, 3, 17, 17, 17, 1});
        t.SetRowHeight(680);
        PutAmount(t, 3, 10, totals.filed, CCellStyle{24, 1, 17, 1, 17, 17});
        PutAmount(t, 4, 10, totals.acknowledged, CCellStyle{24, 1, 17, 17, 17, 1});
        PutAmount(t, 5, 10, totals.refused, CCellStyle{24, 1, 17, 1, 17, 17});
        PutText(t, 6, 10, "", CCellStyle{20, 0, 0, 17, 0, 0});
    }
    FinishKeywordTable(engine, value);
}

int WriteAcknowledgementList(CReplaceDoc& engine, const CCust& cust, CString& value) {
    // The pages take the live claims only, so a deleted claim never pushes a live one off the list.
    std::vector<int> live;
    const auto& claims = cust.Reschedule.claims;
    for (INT_PTR i = 0; i < claims.GetSize(); ++i)
        if (claims[i]->deleted == 0) live.push_back((int)i);
    Totals totals;
    totals.counted = LiveClaimsOnce(cust.Reschedule);
    for (size_t first = 0; first < live.size(); first += kPerPage) {
        const bool last = first + kPerPage >= live.size();
        std::vector<int> page(live.begin() + (long)first, live.begin() + (long)std::min(live.size(), first + kPerPage));
        WriteAcknowledgementPage(engine, cust, page, last, totals, value);
        if (!last) value += TablePageBreak(engine.m_outputKind);
    }
    return 0;
}

int WriteObjectionList(CReplaceDoc& engine, const CCust& cust, CString& value) {
    const auto& claims = cust.Reschedule.claims;
    std::vector<int> objected;
    // Of a claim filed twice the filing the plan counts: an objection to the one replaced stands no more.
    const std::vector<const CSaiItem*> counted = LiveClaimsOnce(cust.Reschedule);
    for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
        const CSaiItem& c = *claims[i];
        if (c.Ninpi != 0 && c.Igiari != 0 && std::find(counted.begin(), counted.end(), &c) != counted.end())
            objected.push_back((int)i);
    }
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, 3, 1 + (int)objected.size());
    t.SetCellGap(99);
    t.SetRowLeft(-99);
    const DWORD edges[] = {2127, 5702, 9639};
    for (int c = 0; c < 3; ++c) t.SetColumnEdge(c, edges[c]);
    PutText(t, 0, 0, "債権者番号", CCellStyle{21, 3, 17, 17, 17, 1});
    t.SetRowHeight(907);
    PutText(t, 1, 0, "債　権　者　名", CCellStyle{21, 3, 17, 1, 17, 1});
    PutText(t, 2, 0, "異議の理由", CCellStyle{21, 3, 17, 1, 17, 17});
    const int lastPosition = (int)claims.GetSize() - 1;
    for (size_t k = 0; k < objected.size(); ++k) {
        const int pos = objected[k], r = (int)k + 1;
        const int top = pos == 0 ? 17 : 1, bottom = pos == lastPosition ? 17 : 1;
        PutText(t, 0, r, IntToTextOrEmpty(pos + 1), CCellStyle{21, 3, top, 17, bottom, 1});
        t.SetRowHeight(907);
        PutText(t, 1, r, FormalName(cust, claims[pos]->claimId), CCellStyle{21, 0, top, 1, bottom, 1});
        PutText(t, 2, r, "債権認否一覧表記載のとおり", CCellStyle{21, 0, top, 1, bottom, 17});
    }
    return FinishKeywordTable(engine, value);
}

}  // namespace

bool ReplaceRehabClaimKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust,
                              int& result) {
    result = 1;
    if (field == "弁済予定月額") {
        value = FormatAmount(((LONGLONG)cust.Reschedule.RealPay + 35) / 36);
    } else if (field == "債権認否一覧表") {
        result = WriteAcknowledgementList(engine, cust, value);
    } else if (field == "異議一覧表") {
        result = WriteObjectionList(engine, cust, value);
    } else {
        return false;
    }
    return true;
}
