/*
 * Recognises the prefecture and municipality that open an address by comparing its bytes with a
 * fixed table of names. The names are double-byte text, so the lengths used here count two bytes
 * for a character. FindPrefecture falls back on the postal directory when the address does not
 * begin with a table name, while FindMunicipality takes from that directory the candidates of the
 * prefecture it has already found.
 */
#include "common/Prefecture.h"

#include <cstring>

#include "common/TextConvert.h"
#include "model/AppServices.h"

namespace {

const char* const kPrefectures[] = {
    "北海道", "青森県", "岩手県", "秋田県", "宮城県", "山形県", "福島県",   "新潟県", "茨城県", "栃木県",
    "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "山梨県", "静岡県", "長野県", "富山県", "石川県",
    "福井県", "岐阜県", "愛知県", "三重県", "滋賀県", "京都府", "奈良県",   "和歌山県", "大阪府", "兵庫県",
    "鳥取県", "岡山県", "広島県", "島根県", "山口県", "香川県", "徳島県",   "高知県", "愛媛県", "福岡県",
    "大分県", "宮崎県", "鹿児島県", "熊本県", "佐賀県", "長崎県", "沖縄県",
};
const int kCount = (int)(sizeof(kPrefectures) / sizeof(kPrefectures[0]));
static_assert(sizeof(kPrefectures) / sizeof(kPrefectures[0]) == 47);

const char* LeadingPrefecture(const char* address) {
    for (const char* p : kPrefectures)
        if (StartsWith(address, p)) return p;
    return nullptr;
}

}  // namespace

int PrefectureCount() { return kCount; }

const char* PrefectureName(int index) { return index >= 0 && index < kCount ? kPrefectures[index] : ""; }

CString StripPrefecture(const char* text) {
    CString s(text);
    for (const char* p : kPrefectures)
        if (StartsWith(s, p)) s = s.Mid((int)std::strlen(p));
    return s;
}

CString FindPrefecture(const char* address) {
    if (const char* p = LeadingPrefecture(address ? address : "")) return CString(p);
    CString copy(address), prefecture;
    if (PostalDirectory().AddPrefecture(copy, prefecture)) return prefecture;
    return CString();
}

void EnsurePrefecturePrefix(CString& address, const char* referenceAddress) {
    CString ref(referenceAddress);
    // Eight bytes are four characters, the length of the longest names, so an address that already
    // begins with the reference's 神奈川県 is settled here.
    if (std::strncmp(address, ref, 8) == 0) return;
    CString prefix;
    static const char* const kLong[] = {"神奈川県", "和歌山県", "鹿児島県"};
    for (const char* p : kLong)
        if (StartsWith(ref, p)) prefix = p;
    if (prefix.IsEmpty()) {
        // The other names have three characters: with 東京都港区 as reference, 新宿区 becomes 東京都新宿区. An
        // empty reference gives an empty prefix, which StartsWith accepts, so address stays
        // unchanged.
        prefix = ref.LeftWhole(6);
        if (StartsWith(address, prefix)) return;
    }
    address = prefix + address;
}

void FindMunicipality(const char* address, CString& prefecture, CString& municipality) {
    const char* p = LeadingPrefecture(address ? address : "");
    prefecture = p ? p : "";
    if (!p) return;
    const char* rest = address + std::strlen(p);
    CString list = PostalDirectory().ListAddressCandidates(prefecture);
    int start = 0;
    while (start >= 0 && start < list.GetLength()) {
        int comma = list.Find(',', start);
        CString name = comma < 0 ? list.Mid(start) : list.Mid(start, comma - start);
        // The first candidate in list order wins. An empty entry has to be passed over because it
        // would match any address.
        if (!name.IsEmpty() && StartsWith(rest, name)) {
            municipality = name;
            return;
        }
        start = comma < 0 ? -1 : comma + 1;
    }
}
