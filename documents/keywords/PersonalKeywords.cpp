#include "documents/keywords/PersonalKeywords.h"

#include <string>
#include <vector>

#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"

namespace {

size_t CharLen(const std::string& s, size_t i) {
    int n = MbCharLen(s.c_str() + i);
    return n > 0 ? (size_t)n : 1;
}

// Positions of the half-width blanks that start a character (never a trail byte).
std::vector<size_t> BlankPositions(const std::string& s) {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); i += CharLen(s, i))
        if (s[i] == ' ') out.push_back(i);
    return out;
}

// The correspondence address split at its first blank after width conversion: address, building.
void SplitSendToAddress(const CCust& cust, CString& address, CString& building) {
    CString text = cust.sendToAddress;
    ToHankakuAlnum(text);
    const std::string& s = text.str();
    std::vector<size_t> blanks = BlankPositions(s);
    address = blanks.empty() ? text : CString(s.substr(0, blanks[0]));
    building = blanks.empty() ? CString() : CString(s.substr(blanks[0] + 1));
}

}  // namespace

CString SurnameOf(const CString& name) {
    const std::string& in = name.str();
    std::string s;
    for (size_t i = 0; i < in.size();) {
        size_t n = CharLen(in, i);
        if (n == 2 && in.compare(i, 2, "\x81\x40") == 0) s += ' ';  // full-width blank
        else s.append(in, i, n);
        i += n;
    }
    std::vector<size_t> blanks = BlankPositions(s);
    if (blanks.empty()) return name;
    return CString(s.substr(0, blanks[(blanks.size() - 1) / 2]));
}

bool ReplacePersonalKeyword(const CString& field, CString& value, const CCust& c) {
    const struct {
        const char* name;
        const CString* text;
    } copies[] = {
        {"氏名", &c.Name},           {"読み", &c.Yomi},          {"旧姓", &c.OldName},
        {"旧読み", &c.oldNameYomi},  {"郵便番号", &c.Postcode},  {"住所", &c.Address1},
        {"建物名", &c.Address2},     {"旧住所", &c.OldAddress},  {"誕生日", &c.Birthday},
        {"電話番号", &c.Tel},        {"携帯電話", &c.MobilePhone}, {"本籍地", &c.Born},
        {"勤務先社名", &c.OfficeName}, {"勤務先電話", &c.OfficeTel}, {"代表者名", &c.PresidentName},
        {"担当者", &c.staffInCharge}, {"メールアドレス", &c.EMail}, {"管理番号", &c.NumberID},
        {"辞任日", &c.Jininbi},      {"紹介者", &c.Introduce},   {"家計調査月１", &c.Chousabi1},
        {"家計調査月２", &c.Chousabi2},
    };
    for (const auto& row : copies) {
        if (field == row.name) {
            value = *row.text;
            return true;
        }
    }
    if (field == "苗字") {
        value = SurnameOf(c.Name);
    } else if (field == "表記氏名") {
        value = c.Name;
        if (!c.OldName.IsEmpty()) value += CString("（旧姓　") + c.OldName + "）";
    } else if (field == "表記住所") {
        value = c.Address1;
        if (!c.OldAddress.IsEmpty()) value += CString("（旧住所　") + c.OldAddress + "）";
    } else if (field == "送付郵便番号") {
        value = c.sendToPostcode.IsEmpty() ? c.Postcode : c.sendToPostcode;
    } else if (field == "送付住所" || field == "送付建物名") {
        bool address = field == "送付住所";
        if (c.sendToPostcode.IsEmpty()) {
            value = address ? c.Address1 : c.Address2;
        } else {
            CString a, b;
            SplitSendToAddress(c, a, b);
            value = address ? a : b;
        }
    } else if (field == "年齢") {
        value = c.Birthday.IsEmpty() ? CString() : AgeFromDateText(c.Birthday);
    } else if (field == "相続債務") {
        value = c.Successor.name.IsEmpty() ? "" : "相続債務";
    } else if (field == "受任日") {
        CDate d;
        if (ReadStoredDate(c.Juninbi, d))
            value = FormatDate(d);
        else
            value = c.Juninbi;
    } else if (field == "事件種類") {
        int stage = c.GetStage();
        value = stage == 4 ? "自己破産申立事件" : stage == 6 ? "個人債務者再生手続申立事件" : "債務整理事件";
    } else if (field == "代理人の氏名") {
        // Only an attorney signs as the debtor's agent; any other title (or a mistyped one) leaves it blank.
        const CEnv& env = UserEnv().env;
        value = env.Shokushu == "弁護士" ? CString("弁護士　") + env.Name : CString();
    } else {
        return false;
    }
    return true;
}
