/*
 * Answers keyword lookups for the user's office, a bank account and a court by walking small
 * tables that pair a field name with a member pointer. Each lookup empties value first, so a name
 * found nowhere still returns 1 with empty text. The user lookup tries its table, then the
 * one-line account text, then passes names under the account prefix to the account lookup, and
 * last the names whose value is computed or conditional.
 */
#include "documents/keywords/UserKeywords.h"

#include <string>

#include "common/Amount.h"
#include "common/Prefecture.h"
#include "documents/keywords/KeywordText.h"
#include "model/Account.h"
#include "model/Env.h"
#include "model/MasterRecords.h"

namespace {

struct TextField {
    const char* name;
    const CString CEnv::*member;
};

}  // namespace

int ReplaceUserKeyword(const CString& field, CString& value, const CEnv& env, int taxRate) {
    value.Empty();
    // Compared in this order; the three association names read one field.
    static const TextField kFields[] = {
        {"氏名", &CEnv::Name},         {"読み", &CEnv::Yomi},         {"住所", &CEnv::Address},
        {"建物名", &CEnv::Building},   {"事務所名", &CEnv::OfficeName}, {"郵便番号", &CEnv::Postcode},
        {"電話番号", &CEnv::Tel},      {"ファックス番号", &CEnv::Fax}, {"事務電話", &CEnv::SaimuTel},
        {"肩書", &CEnv::Shokushu},     {"弁護士会名", &CEnv::Shozoku}, {"司法書士会名", &CEnv::Shozoku},
        {"所属", &CEnv::Shozoku},
    };
    for (const TextField& f : kFields) {
        if (field == f.name) {
            value = env.*f.member;
            return 1;
        }
    }
    const CAccount& a = env.account;
    if (field == "口座情報") {
        value = a.BankName + " " + a.SubName + " " + a.Kind + " " + a.Number + " " + a.Meigi + "(" + a.Yomi + ")";
        return 1;
    }
    // The prefix is taken off here and the shorter name decides the answer, so a name that starts
    // with 口座の never reaches the comparisons below, even when the account lookup does not know it.
    CString rest;
    if (TakePrefix(field, "口座の", rest)) return ReplaceAccountKeyword(rest, value, a);
    // A consumption-tax rate of 0 fails its condition and leaves value empty, so the document
    // shows nothing rather than a 0.
    if (field == "登録番号") value = env.TourokuNo;
    else if (field == "認定番号") value = env.NinteiNo;
    else if (field == "都道府県") value = FindPrefecture(env.Address);
    else if (field == "ホームページ") value = env.HomePage;
    else if (field == "消費税率" && taxRate != 0) value = IntToText(taxRate);
    return 1;
}

int ReplaceAccountKeyword(const CString& field, CString& value, const CAccount& account) {
    value.Empty();
    static const struct {
        const char* name;
        const CString CAccount::*member;
    } kFields[] = {
        {"銀行名", &CAccount::BankName}, {"支店名", &CAccount::SubName}, {"種別", &CAccount::Kind},
        {"番号", &CAccount::Number},     {"名義", &CAccount::Meigi},     {"読み", &CAccount::Yomi},
    };
    for (const auto& f : kFields) {
        if (field == f.name) {
            value = account.*f.member;
            break;
        }
    }
    return 1;
}

int ReplaceCourtFieldKeyword(const CString& field, CString& value, const CCourt& court) {
    value.Empty();
    static const struct {
        const char* name;
        const CString CCourt::*member;
    } kFields[] = {
        {"名称", &CCourt::name},       {"郵便番号", &CCourt::postalCode}, {"住所", &CCourt::address},
        {"建物名", &CCourt::building}, {"電話番号", &CCourt::phone},
    };
    for (const auto& f : kFields) {
        if (field == f.name) {
            value = court.*f.member;
            break;
        }
    }
    return 1;
}
