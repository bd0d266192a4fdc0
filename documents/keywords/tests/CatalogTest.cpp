#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordCatalog.h"
#include "documents/keywords/KeywordRouter.h"

namespace {

struct Walked {
    std::vector<std::string> keywords;  // every keyword record, in order
    std::map<std::string, std::pair<int, int>> groups;  // records, keywords
    std::vector<std::string> groupOrder;
};

Walked Walk() {
    Walked w;
    std::string levels[10];
    std::string group;
    for (const KeywordCatalogEntry* e = KeywordCatalog; e->name; ++e) {
        levels[e->level] = e->name;
        if (e->level == 0) {
            group = e->name;
            w.groupOrder.push_back(group);
        }
        auto& g = w.groups[group];
        ++g.first;
        if (e->isKeyword) {
            ++g.second;
            std::string k;
            for (int i = 0; i <= e->level; ++i) k += (i ? std::string("の") : std::string()) + levels[i];
            w.keywords.push_back(k);
        }
    }
    return w;
}

TEST(KeywordCatalogTest, GroupsAndCountsAsPublished) {
    ASSERT_EQ(kKeywordCatalogCount, 1059);
    const KeywordCatalogEntry& end = KeywordCatalog[1059];
    EXPECT_EQ(end.level, 0);
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.isKeyword, 0);

    Walked w = Walk();
    const std::vector<std::tuple<std::string, int, int>> expected = {
        {"弁護士", 22, 20},   {"利用者", 25, 23},   {"司法書士", 22, 20}, {"債務者", 691, 636},
        {"債権者", 258, 241}, {"住特債権者", 11, 10}, {"一覧表", 6, 5},   {"日付", 13, 12},
        {"相続人", 9, 8},     {"再生債務者", 2, 1},
    };
    ASSERT_EQ(w.groupOrder.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [name, records, keywords] = expected[i];
        EXPECT_EQ(w.groupOrder[i], name);
        EXPECT_EQ(w.groups[name].first, records) << i;
        EXPECT_EQ(w.groups[name].second, keywords) << i;
    }
    EXPECT_EQ(w.keywords.size(), 976u);
    std::map<std::string, int> seen;
    for (const auto& k : w.keywords) ++seen[k];
    EXPECT_EQ(seen.size(), 972u);
    std::set<std::string> twice;
    for (const auto& [k, n] : seen)
        if (n > 1) twice.insert(k);
    EXPECT_EQ(twice, (std::set<std::string>{"債務者の破産財産の評価非上場株式", "債務者の破産債権の労働債権額",
                                            "債務者の破産債権の公租公課額", "債権者の保証人１の読み"}));
}

TEST(KeywordCatalogTest, TreeShapeAndByteLimits) {
    for (int i = 0; i < kKeywordCatalogCount; ++i) {
        const KeywordCatalogEntry& e = KeywordCatalog[i];
        ASSERT_NE(e.name, nullptr) << i;
        EXPECT_GE(e.level, 0) << i;
        EXPECT_LE(e.level, 3) << i;
        EXPECT_GT(std::string(e.name).size(), 0u) << i;
        EXPECT_LE(std::string(e.name).size(), 24u) << i;
        const KeywordCatalogEntry& next = KeywordCatalog[i + 1];
        int nextLevel = next.name ? next.level : 0;
        // Preorder: a child is exactly one level down; groups have children, keywords have none.
        EXPECT_LE(nextLevel, e.level + 1) << i;
        if (e.isKeyword) EXPECT_LE(nextLevel, e.level) << i;
        else EXPECT_EQ(nextLevel, e.level + 1) << i;
        if (e.level == 0) {
            EXPECT_EQ(e.isKeyword, 0) << i;
        }
    }
    for (const auto& k : Walk().keywords) EXPECT_LE(k.size(), 40u) << k;
}

TEST(KeywordCatalogTest, OnlyTheKnownKeywordsLieInsideOthers) {
    Walked w = Walk();
    std::set<std::string> distinct(w.keywords.begin(), w.keywords.end());
    std::set<std::pair<std::string, std::string>> pairs;
    for (const auto& inner : distinct)
        for (const auto& outer : distinct)
            if (inner != outer && outer.find(inner) != std::string::npos) pairs.insert({inner, outer});
    const std::string b = "債務者の破産債権の";
    std::set<std::pair<std::string, std::string>> expected = {{"債務者の氏名", "再生債務者の氏名"}};
    for (const char* kind : {"一般債権", "優先債権", "財団債権"}) {
        expected.insert({b + kind, b + kind + "額"});
        expected.insert({b + kind, b + kind + "数"});
    }
    EXPECT_EQ(pairs, expected);
}

TEST(KeywordCatalogTest, InstalledForEveryReader) {
    CDocumentHost host;
    CReplaceDoc engine{host};
    InstallKeywordServices(engine);
    const IKeywordCatalogSource& source = KeywordCatalogSource();
    EXPECT_EQ(source.GetEntryCount(), 1059);
    std::vector<CString> keywords = CatalogKeywords(source);
    ASSERT_EQ(keywords.size(), 976u);
    EXPECT_EQ(keywords.front(), "弁護士の氏名");
    EXPECT_EQ(keywords.back(), "再生債務者の氏名");
    SetKeywordCatalogSource(nullptr);
}

}  // namespace
