// Two PCs over one folder write the office's shared lists: those whose records carry no id (the
// document assignments, the renamed buttons, the alert rules, the courts' departments) and those with
// ids (the courts, the office's head offices, the guarantors). Whatever this PC changes, and whatever
// the other PC saved between this PC's read and its save, the file holds both PCs' changes; where both
// changed one field this PC's stays, and both PCs are told (the other one when it next reads the list).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "documents/engine/AssignList.h"
#include "documents/engine/ButtonName.h"
#include "documents/engine/DocumentHost.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "masters/CourtDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/SmallLists.h"
#include "model/AppServices.h"
#include "model/MasterRecords.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "workflows/billing/Alerts.h"

namespace {

// A list as the test reads it: each record's key and value, in the list's order.
using IdlessRows = std::vector<std::pair<std::string, std::string>>;

// One PC's holder of a list, seen through its records' key and value.
template <class T>
struct IdlessAccess {
    std::function<size_t()> size;
    std::function<T*(size_t)> at;
    std::function<void(size_t, T*)> insert;
    std::function<void(size_t)> remove;
    std::function<void()> load;
    std::function<bool()> save;
    // How the list is made present before a use (null: Load): a missing file gives the defaults.
    std::function<void()> start = nullptr;
    // The list is let go, as at the exit.
    std::function<void()> release = nullptr;
};

class IdlessPc {
public:
    virtual ~IdlessPc() = default;
    virtual void Load() = 0;
    // Makes the list present as before a use, the defaults where there is no file.
    virtual void Start() = 0;
    // Lets the list go, as at the exit.
    virtual void Release() = 0;
    virtual bool Save() = 0;
    virtual IdlessRows Held() const = 0;
    // Adds after the record of key after (at the top when empty).
    virtual void Add(const std::string& after, const std::string& key, const std::string& value) = 0;
    virtual void Change(const std::string& key, const std::string& value) = 0;
    virtual void Remove(const std::string& key) = 0;
    // The record of a key as this PC holds it (what a dialog may point at), or null.
    virtual const void* Record(const std::string& key) const = 0;
};

template <class T, class Holder>
class IdlessPcOf : public IdlessPc {
public:
    using Make = std::function<T*(const std::string&, const std::string&)>;
    IdlessPcOf(std::unique_ptr<Holder> holder, std::function<IdlessAccess<T>(Holder&)> access,
               std::function<std::string(const T&)> key, std::function<std::string(const T&)> value,
               std::function<void(T&, const std::string&)> setValue, Make make)
        : m_holder(std::move(holder)),
          m_access(access(*m_holder)),
          m_key(key),
          m_value(value),
          m_set(setValue),
          m_make(make) {}
    void Load() override { m_access.load(); }
    void Start() override { m_access.start ? m_access.start() : m_access.load(); }
    void Release() override { m_access.release(); }
    bool Save() override { return m_access.save(); }
    IdlessRows Held() const override {
        IdlessRows out;
        for (size_t i = 0; i < m_access.size(); ++i) out.emplace_back(m_key(*m_access.at(i)), m_value(*m_access.at(i)));
        return out;
    }
    void Add(const std::string& after, const std::string& key, const std::string& value) override {
        size_t i = 0;
        if (!after.empty()) i = Find(after) + 1;
        m_access.insert(i, m_make(key, value));
    }
    void Change(const std::string& key, const std::string& value) override { m_set(*m_access.at(Find(key)), value); }
    void Remove(const std::string& key) override { m_access.remove(Find(key)); }
    const void* Record(const std::string& key) const override {
        for (size_t i = 0; i < m_access.size(); ++i)
            if (m_key(*m_access.at(i)) == key) return m_access.at(i);
        return nullptr;
    }

private:
    size_t Find(const std::string& key) const {
        for (size_t i = 0; i < m_access.size(); ++i)
            if (m_key(*m_access.at(i)) == key) return i;
        ADD_FAILURE() << "no record " << key;
        return 0;
    }
    std::unique_ptr<Holder> m_holder;
    IdlessAccess<T> m_access;
    std::function<std::string(const T&)> m_key, m_value;
    std::function<void(T&, const std::string&)> m_set;
    Make m_make;
};

// A record list (CRecList) through the access above.
template <class T>
IdlessAccess<T> RecListAccess(CRecList<T>& l, std::function<void()> load, std::function<bool()> save) {
    return {[&l] { return (size_t)l.GetSize(); },
            [&l](size_t i) { return l[(INT_PTR)i]; },
            [&l](size_t i, T* r) { l.InsertAt((INT_PTR)i, r); },
            [&l](size_t i) { l.DeleteAt((INT_PTR)i); },
            load,
            save};
}

// Keys a..e name the records; ALART.LST's kinds and the buttons' controls count from them.
int IdlessIndex(const std::string& key) {
    return key[0] - 'a';
}
std::string IdlessKeyOf(int index) {
    return std::string(1, (char)('a' + index));
}

struct IdlessList {
    const char* name;
    std::function<std::unique_ptr<IdlessPc>()> pc;
    // The order the clerk arranged is kept.
    bool ordered;
    // The clash a record both PCs changed tells: how the record and the field read.
    std::function<std::string(const std::string& key)> record;
    const char* field;
    // A second field a clerk edits (none: the list has one), through the record IdlessPc::Record gives.
    std::function<void(const void*, const std::string&)> setOther = nullptr;
    std::function<std::string(const void*)> other = nullptr;
};

class SharedListsWithoutIds : public ::testing::Test {
protected:
    void SetUp() override {
        savedOther = AppServices().otherFolder;
        savedData = AppServices().dataFolder;
        AppServices().otherFolder = dir.Path();
        AppServices().dataFolder = dir.Path();
        host.otherFolder = dir.Path();
        CMessageBoxDriver::Instance().Reset();
    }
    void TearDown() override {
        AppServices().otherFolder = savedOther;
        AppServices().dataFolder = savedData;
    }

    std::vector<IdlessList> Lists() {
        CDocumentHost* h = &host;
        const CString folder = dir.Path();
        return {
            {"ASSIGN.LST",
             [h] {
                 return std::make_unique<IdlessPcOf<CGenItem, CAssignList>>(
                     std::make_unique<CAssignList>(*h),
                     [](CAssignList& l) {
                         return IdlessAccess<CGenItem>{[&l] { return (size_t)l.GetSize(); },
                                                       [&l](size_t i) { return l.GetAt((int)i); },
                                                       [&l](size_t i, CGenItem* g) { l.InsertAt((int)i, g); },
                                                       [&l](size_t i) { l.RemoveAt((int)i); },
                                                       [&l] { l.Load(); },
                                                       [&l] { return l.Save(); },
                                                       [&l] { l.EnsureLoaded(); },
                                                       [&l] { l.Release(); }};
                     },
                     [](const CGenItem& g) { return std::string(g.button.GetString()); },
                     [](const CGenItem& g) { return std::string(g.definitionFile.GetString()); },
                     [](CGenItem& g, const std::string& v) { g.definitionFile = v.c_str(); },
                     [](const std::string& k, const std::string& v) {
                         return new CGenItem("債権者", k.c_str(), "受任通知", v.c_str(), "*.TXT", 0);
                     });
             },
             true, [](const std::string& k) { return "債権者の" + k + "の「受任通知」"; }, "定義ファイル",
             [](const void* r, const std::string& v) { ((CGenItem*)r)->note = v.c_str(); },
             [](const void* r) { return std::string(((const CGenItem*)r)->note.GetString()); }},
            {"BUTTON.LST",
             [folder] {
                 return std::make_unique<IdlessPcOf<CButtonName, CButtonNameList>>(
                     std::make_unique<CButtonNameList>(folder),
                     [](CButtonNameList& l) {
                         auto& r = l.m_records;
                         return IdlessAccess<CButtonName>{
                             [&r] { return r.size(); },
                             [&r](size_t i) { return r[i]; },
                             [&r](size_t i, CButtonName* b) { r.insert(r.begin() + (long)i, b); },
                             [&r](size_t i) {
                                 delete r[i];
                                 r.erase(r.begin() + (long)i);
                             },
                             [&l] { l.Load(); },
                             [&l] { return l.Save() == TRUE; },
                             nullptr,
                             [&l] { l.Release(); }};
                     },
                     [](const CButtonName& b) { return IdlessKeyOf(b.controlId - 1000); },
                     [](const CButtonName& b) { return std::string(b.caption.GetString()); },
                     [](CButtonName& b, const std::string& v) { b.caption = v.c_str(); },
                     [](const std::string& k, const std::string& v) {
                         auto* b = new CButtonName;
                         b->dialogId = 300;
                         b->controlId = (short)(1000 + IdlessIndex(k));
                         b->formerCaption = "印刷";
                         b->caption = v.c_str();
                         return b;
                     });
             },
             false, [](const std::string&) { return std::string("ボタン「印刷」"); }, "表示名"},
            {"ALART.LST",
             [folder] {
                 return std::make_unique<IdlessPcOf<CPenaltyRule, CPenaltyRuleList>>(
                     std::make_unique<CPenaltyRuleList>(),
                     [folder](CPenaltyRuleList& l) {
                         IdlessAccess<CPenaltyRule> a = RecListAccess<CPenaltyRule>(
                             l.rules, [&l, folder] { l.Load(folder); }, [&l, folder] { return l.Save(folder) == 1; });
                         a.start = [&l, folder] { l.EnsurePresent(folder); };
                         a.release = [&l, folder] { l.Release(folder); };
                         return a;
                     },
                     [](const CPenaltyRule& r) { return IdlessKeyOf(r.Kind - 1); },
                     [](const CPenaltyRule& r) { return std::string(r.AlertText.GetString()); },
                     [](CPenaltyRule& r, const std::string& v) { r.AlertText = v.c_str(); },
                     [](const std::string& k, const std::string& v) {
                         auto* r = new CPenaltyRule;
                         r->Kind = (BYTE)(1 + IdlessIndex(k));
                         r->Days = 7;
                         r->AlertText = v.c_str();
                         r->Description = "督促";
                         return r;
                     });
             },
             true, [](const std::string&) { return std::string("アラート「督促」"); }, "アラート",
             [](const void* r, const std::string& v) { ((CPenaltyRule*)r)->Days = std::stoi(v); },
             [](const void* r) { return std::to_string(((const CPenaltyRule*)r)->Days); }},
            {"COURTSUB.LST",
             [] {
                 return std::make_unique<IdlessPcOf<CCourtSub, CCourtDatabase>>(
                     std::make_unique<CCourtDatabase>(),
                     [](CCourtDatabase& db) {
                         IdlessAccess<CCourtSub> a = RecListAccess<CCourtSub>(
                             db.Subs(), [&db] { db.LoadCourtSubs(); }, [&db] { return db.SaveCourtSubs() == TRUE; });
                         a.release = [&db] { db.Release(); };
                         return a;
                     },
                     [](const CCourtSub& s) { return std::string(s.name.GetString()); },
                     [](const CCourtSub& s) { return std::string(s.phone.GetString()); },
                     [](CCourtSub& s, const std::string& v) { s.phone = v.c_str(); },
                     [](const std::string& k, const std::string& v) {
                         auto* s = new CCourtSub;
                         s->courtId = 3;
                         s->name = k.c_str();
                         s->phone = v.c_str();
                         return s;
                     });
             },
             false, [](const std::string& k) { return k; }, "電話番号",
             [](const void* r, const std::string& v) { ((CCourtSub*)r)->fax = v.c_str(); },
             [](const void* r) { return std::string(((const CCourtSub*)r)->fax.GetString()); }},
            // The lists with ids: a record is known by its id (given when it is added), shown by its name.
            {"COURT.LST",
             [] {
                 return std::make_unique<IdlessPcOf<CCourt, CCourtDatabase>>(
                     std::make_unique<CCourtDatabase>(),
                     [](CCourtDatabase& db) {
                         IdlessAccess<CCourt> a = RecListAccess<CCourt>(
                             db.Courts(), [&db] { db.LoadCourts(); }, [&db] { return db.SaveCourts() == TRUE; });
                         a.release = [&db] { db.Release(); };
                         a.insert = [&db](size_t i, CCourt* c) {
                             c->id = db.NewCourtId();
                             db.Courts().InsertAt((INT_PTR)i, c);
                         };
                         return a;
                     },
                     [](const CCourt& c) { return std::string(c.name.GetString()); },
                     [](const CCourt& c) { return std::string(c.phone.GetString()); },
                     [](CCourt& c, const std::string& v) { c.phone = v.c_str(); },
                     [](const std::string& k, const std::string& v) {
                         auto* c = new CCourt;
                         c->name = k.c_str();
                         c->phone = v.c_str();
                         return c;
                     });
             },
             false, [](const std::string& k) { return k; }, "電話番号",
             [](const void* r, const std::string& v) { ((CCourt*)r)->address = v.c_str(); },
             [](const void* r) { return std::string(((const CCourt*)r)->address.GetString()); }},
            {"UHONTEN.LST",
             [] {
                 return std::make_unique<IdlessPcOf<CHonten, CHontenDatabase>>(
                     std::make_unique<CHontenDatabase>(),
                     [](CHontenDatabase& db) {
                         IdlessAccess<CHonten> a = RecListAccess<CHonten>(
                             db.User(), [&db] { db.LoadUserHonten(); }, [&db] { return db.SaveUserHonten() == TRUE; });
                         a.release = [&db] { db.ReleaseUser(); };
                         a.insert = [&db](size_t i, CHonten* h) {
                             h->id = db.NewUserId();
                             db.User().InsertAt((INT_PTR)i, h);
                         };
                         return a;
                     },
                     [](const CHonten& h) { return std::string(h.name.GetString()); },
                     [](const CHonten& h) { return std::string(h.address.GetString()); },
                     [](CHonten& h, const std::string& v) { h.address = v.c_str(); },
                     [](const std::string& k, const std::string& v) {
                         auto* h = new CHonten;
                         h->name = k.c_str();
                         h->address = v.c_str();
                         return h;
                     });
             },
             false, [](const std::string& k) { return k; }, "住所",
             [](const void* r, const std::string& v) { ((CHonten*)r)->representative = v.c_str(); },
             [](const void* r) { return std::string(((const CHonten*)r)->representative.GetString()); }},
            {"COMAKER.LST",
             [] {
                 return std::make_unique<IdlessPcOf<CComaker2, CComakerDatabase>>(
                     std::make_unique<CComakerDatabase>(),
                     [](CComakerDatabase& db) {
                         IdlessAccess<CComaker2> a = RecListAccess<CComaker2>(
                             db.List(),
                             [&db] {
                                 db.Forget();
                                 db.EnsureLoaded();
                             },
                             [&db] { return db.Save() == TRUE; });
                         a.release = [&db] { db.Release(); };
                         a.insert = [&db](size_t, CComaker2* r) {
                             db.Add(*r);
                             delete r;
                         };
                         return a;
                     },
                     [](const CComaker2& r) { return std::string(r.name.GetString()); },
                     [](const CComaker2& r) { return std::string(r.phone.GetString()); },
                     [](CComaker2& r, const std::string& v) { r.phone = v.c_str(); },
                     [](const std::string& k, const std::string& v) {
                         auto* r = new CComaker2;
                         r->name = k.c_str();
                         r->phone = v.c_str();
                         return r;
                     });
             },
             false, [](const std::string& k) { return k; }, "電話番号",
             [](const void* r, const std::string& v) { ((CComaker2*)r)->remarks = v.c_str(); },
             [](const void* r) { return std::string(((const CComaker2*)r)->remarks.GetString()); }},
        };
    }

    TempFolder dir;
    CDocumentHost host;
    CString savedOther, savedData;
};

// One PC's change between its read and its save, and what it leaves in its list.
struct IdlessStep {
    const char* name;
    std::function<void(IdlessPc&)> run;
};

// Each list x the other PC's change between this PC's read and its save x this PC's change. The file
// starts with a=1, b=2, c=3 in that order. This PC adds e after a, the other PC d after b.
TEST_F(SharedListsWithoutIds, EachPcsAddedChangedAndRemovedRecordsReachTheFile) {
    const std::vector<IdlessStep> others = {
        {"nothing", [](IdlessPc&) {}},
        {"adds d", [](IdlessPc& pc) { pc.Add("b", "d", "4"); }},
        {"changes b", [](IdlessPc& pc) { pc.Change("b", "B-there"); }},
        {"removes b", [](IdlessPc& pc) { pc.Remove("b"); }},
        {"removes c", [](IdlessPc& pc) { pc.Remove("c"); }},
    };
    const std::vector<IdlessStep> mine = {
        {"nothing", [](IdlessPc&) {}},
        {"adds e", [](IdlessPc& pc) { pc.Add("a", "e", "5"); }},
        {"changes b", [](IdlessPc& pc) { pc.Change("b", "B-here"); }},
        {"removes a", [](IdlessPc& pc) { pc.Remove("a"); }},
        {"removes b", [](IdlessPc& pc) { pc.Remove("b"); }},
    };
    // Where each record goes when both PCs keep it: this PC's added e after a, the other's d after b.
    const std::string placed = "aebdc";
    for (const IdlessList& list : Lists())
        for (const IdlessStep& other : others)
            for (const IdlessStep& here : mine) {
                SCOPED_TRACE(std::string(list.name) + " / the other PC " + other.name + " / this PC " + here.name);
                [&] {
                    CMessageBoxDriver::Instance().Reset();
                    std::remove((dir / list.name).c_str());
                    std::remove((dir / (std::string(list.name) + ".CLASH")).c_str());
                    {
                        auto seed = list.pc();
                        for (const char* k : {"c", "b", "a"}) seed->Add("", k, std::to_string(IdlessIndex(k) + 1));
                        ASSERT_TRUE(seed->Save());
                    }
                    auto pcA = list.pc(), pcB = list.pc();
                    pcA->Load();
                    pcB->Load();
                    ASSERT_EQ(pcA->Held().size(), 3u);
                    std::map<std::string, std::string> base, theirs, ours;
                    for (const auto& [k, v] : pcA->Held()) base[k] = v;
                    other.run(*pcB);
                    ASSERT_TRUE(pcB->Save());
                    for (const auto& [k, v] : pcB->Held()) theirs[k] = v;
                    here.run(*pcA);
                    std::map<std::string, const void*> held;
                    for (const auto& [k, v] : pcA->Held()) {
                        ours[k] = v;
                        held[k] = pcA->Record(k);
                    }
                    ASSERT_TRUE(pcA->Save());

                    // Each record: this PC's change where it made one, else the other PC's.
                    std::map<std::string, std::string> expected;
                    for (const char* k : {"a", "b", "c", "d", "e"}) {
                        const auto b = base.find(k), t = theirs.find(k), o = ours.find(k);
                        const bool changedHere =
                            b == base.end() ? o != ours.end() : o == ours.end() || o->second != b->second;
                        if (changedHere) {
                            if (o != ours.end())
                                expected[k] = o->second;
                            else if (t != theirs.end() && t->second != b->second)
                                expected[k] = t->second;
                        } else if (t != theirs.end()) {
                            expected[k] = t->second;
                        }
                    }
                    auto reader = list.pc();
                    reader->Load();
                    const IdlessRows file = reader->Held();
                    std::map<std::string, std::string> inFile(file.begin(), file.end());
                    EXPECT_EQ(inFile, expected);
                    EXPECT_EQ(file.size(), inFile.size());  // no record twice
                    if (list.ordered) {
                        std::string order;
                        for (const auto& [k, v] : file) order += k;
                        std::string want;
                        for (char c : placed)
                            if (expected.count(std::string(1, c))) want += c;
                        EXPECT_EQ(order, want);
                    }
                    // This PC holds what it wrote, in the records it held: what points at one still
                    // points at it.
                    EXPECT_EQ(pcA->Held(), file);
                    for (const auto& [k, record] : held) {
                        if (inFile.count(k)) {
                            EXPECT_EQ(pcA->Record(k), record) << k;
                        }
                    }
                    std::vector<std::string> told;
                    for (const auto& box : CMessageBoxDriver::Instance().MessageBoxes())
                        told.push_back(box.text.GetString());
                    std::vector<std::string> want;
                    if (std::string(here.name) == "changes b" && std::string(other.name) == "changes b")
                        want.push_back(list.record("b") + "の" + list.field +
                                       "は他のPCでも変更されていました。このPCで入力した「B-"
                                       "here」を保存し、他のPCの「B-there」は保存していません。");
                    // A removal that meets the other PC's change gives way to it, and the clerk is told.
                    if (std::string(here.name) == "removes b" && std::string(other.name) == "changes b")
                        want.push_back(list.record("b") +
                                       "は他のPCで変更されていたため、このPCでの削除（名前の変更）は保存せず、他のPCの"
                                       "変更を残しました。");
                    // A head office this PC added under the id the other PC's took moves on, and the clerk is told.
                    if (std::string(list.name) == "UHONTEN.LST" && std::string(here.name) == "adds e" &&
                        std::string(other.name) == "adds d")
                        want.push_back(
                            "本店ID4100は他のPCで別の本店に使われていたため、eの本店IDを4101に変更しました。");
                    if (std::string(here.name) == "changes b" && std::string(other.name) == "removes b")
                        want.push_back(
                            list.record("b") +
                            "は他のPCで削除（名前の変更）されていましたが、このPCで変更したため残しました。");
                    EXPECT_EQ(told, want);
                }();
            }
}

// Each list x what the other PC did between this PC's read and its save, where the merge must do more
// than take each PC's records: what each PC holds, what the file holds and what each PC is told.
// The file starts with a=1, b=2, c=3.
TEST_F(SharedListsWithoutIds, EachPcSeesAndIsToldWhatTheOtherPcsSaveMet) {
    struct Case {
        const char* name;
        // Runs the two PCs over the seeded file; false: the case does not apply to the list.
        std::function<bool(const IdlessList&, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b)> run;
        // The file's rows afterwards (key=value in order, or as a set where the list keeps no order).
        std::string file;
        // What this PC (a) is told, then what the other PC (b) is told at its next read.
        // Null toldA: not looked at.
        std::function<std::vector<std::string>(const IdlessList&)> toldA, toldB;
        bool anyOrder = false;
    };
    // Runs once, inside this PC's next save, when a temporary file of it is made (the file is held).
    std::function<void()> during;
    SetTempCreatedHookForTest([&during](const std::string&) {
        if (!during) return;
        auto run = std::move(during);
        during = nullptr;
        run();
    });
    auto none = [](const IdlessList&) { return std::vector<std::string>(); };
    const std::vector<Case> cases = {
        {"both change one record's other fields",
         [](const IdlessList& l, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             if (!l.setOther) return false;
             b->Change("b", "B-there");
             EXPECT_TRUE(b->Save());
             l.setOther(a->Record("b"), "9");
             EXPECT_TRUE(a->Save());
             EXPECT_EQ(l.other(a->Record("b")), "9");
             return true;
         },
         "a=1 b=B-there c=3", none, none},
        {"both change one field",
         [](const IdlessList&, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             b->Change("b", "B-there");
             EXPECT_TRUE(b->Save());
             a->Change("b", "B-here");
             EXPECT_TRUE(a->Save());
             return true;
         },
         "a=1 b=B-here c=3",
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "の" + l.field +
                 "は他のPCでも変更されていました。このPCで入力した「B-here」を保存し、他のPCの「B-"
                 "there」は保存していません。"};
         },
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "の" + l.field +
                 "は他のPCでも変更されていました。他のPCで入力した「B-here」を保存し、このPCで入"
                 "力した「B-there」は保存していません。"};
         }},
        {"this PC renames a record the other PC changed",
         [](const IdlessList&, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             b->Change("b", "B-there");
             EXPECT_TRUE(b->Save());
             a->Remove("b");
             a->Add("a", "d", "2");
             EXPECT_TRUE(a->Save());
             return true;
         },
         "a=1 b=B-there d=2 c=3",
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") +
                 "は他のPCで変更されていたため、このPCでの削除（名前の変更）は保存せず、他のPCの変更を残しました。"};
         },
         none},
        {"the other PC renames a record this PC changed",
         [](const IdlessList&, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             b->Remove("b");
             b->Add("a", "d", "2");
             EXPECT_TRUE(b->Save());
             a->Change("b", "B-here");
             EXPECT_TRUE(a->Save());
             return true;
         },
         "a=1 d=2 b=B-here c=3",
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "は他のPCで削除（名前の変更）されていましたが、このPCで変更したため残しました。"};
         },
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "は他のPCで変更されていたため、このPCでの削除（名前の変更）は保存されていません。"};
         }},
        {"of two alike records, this PC removes the one the other PC changes",
         [](const IdlessList& l, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             {
                 auto seed = l.pc();
                 seed->Load();
                 seed->Add("b", "b", "9");
                 EXPECT_TRUE(seed->Save());
                 // A list that keeps one record of a name has no two alike.
                 if (seed->Held().size() != 4) return false;
             }
             a = l.pc();
             b = l.pc();
             a->Load();
             b->Load();
             b->Change("b", "B-there");
             EXPECT_TRUE(b->Save());
             a->Remove("b");
             EXPECT_EQ(a->Held(), (IdlessRows{{"a", "1"}, {"b", "9"}, {"c", "3"}}));
             EXPECT_TRUE(a->Save());
             return true;
         },
         "a=1 b=B-there b=9 c=3",
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "は他のPCで変更されていたため、このPCでの削除（名前の変更）は保存せず、他のPCの変更を残しました。"};
         },
         none},
        {"both reorder",
         [](const IdlessList& l, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             if (!l.ordered) return false;
             b->Remove("c");
             b->Add("", "c", "3");
             EXPECT_TRUE(b->Save());
             a->Remove("a");
             a->Add("c", "a", "1");
             EXPECT_TRUE(a->Save());
             return true;
         },
         "c=3 a=1 b=2",
         [](const IdlessList& l) {
             std::string list = l.name == std::string("ASSIGN.LST") ? "書類の割当" : "アラートの設定";
             return std::vector<std::string>{list +
                                             "の並び順は他のPCでも変更されていました。他のPCの並び順で保存し、このPC"
                                             "で変更した並び順は保存していません。"};
         },
         none},
        {"the file is damaged",
         [this](const IdlessList& l, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>&) {
             FILE* f = std::fopen((dir / l.name).c_str(), "wb");
             std::fputs("\xff\xff\xff\x7f damaged", f);
             std::fclose(f);
             a->Change("b", "B-here");
             EXPECT_FALSE(a->Save());
             return true;
         },
         "damaged", nullptr, none},
        {"the other PC saves while this PC's save is under way",
         [&during](const IdlessList&, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             a->Change("a", "A-here");
             b->Change("b", "B-there");
             IdlessPc* other = b.get();
             during = [other] { EXPECT_FALSE(other->Save()); };
             EXPECT_TRUE(a->Save());
             EXPECT_FALSE(during);
             EXPECT_TRUE(b->Save());
             return true;
         },
         "a=A-here b=B-there c=3", nullptr, none},
        {"the other PC makes the file while this PC's save is under way",
         [this, &during](const IdlessList& l, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             std::remove((dir / l.name).c_str());
             a = l.pc();
             b = l.pc();
             a->Load();
             b->Load();
             a->Add("", "a", "1");
             b->Add("", "b", "2");
             IdlessPc* other = b.get();
             during = [other] { EXPECT_TRUE(other->Save()); };
             EXPECT_TRUE(a->Save());
             EXPECT_FALSE(during);
             return true;
         },
         "a=1 b=2", nullptr, none, true},
        {"both PCs start without the file",
         [this](const IdlessList& l, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             std::remove((dir / l.name).c_str());
             a = l.pc();
             b = l.pc();
             a->Start();
             b->Start();
             // Lists without defaults start empty: the case above covers them.
             if (b->Held().size() < 2) return false;
             const IdlessRows defaults = b->Held();
             EXPECT_EQ(a->Held(), defaults);
             b->Change(defaults[0].first, "B-there");
             std::string second;
             for (const auto& [k, v] : defaults)
                 if (second.empty() && k != defaults[0].first) second = k;
             b->Remove(second);
             EXPECT_TRUE(b->Save());
             EXPECT_TRUE(a->Save());
             return true;
         },
         "as the other PC saved", none, none},
        {"of two alike records, the other PC removes the one this PC changes, this PC the other one",
         [](const IdlessList& l, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             {
                 auto seed = l.pc();
                 seed->Load();
                 seed->Add("b", "b", "9");
                 EXPECT_TRUE(seed->Save());
                 if (seed->Held().size() != 4) return false;
             }
             a = l.pc();
             b = l.pc();
             a->Load();
             b->Load();
             // Records with ids are never alike: each has its own.
             for (const char* withIds : {"COURT.LST", "UHONTEN.LST", "COMAKER.LST"})
                 if (l.name == std::string(withIds)) return false;
             b->Remove("b");  // b=2
             EXPECT_TRUE(b->Save());
             // This PC removes b=9 and changes b=2 (the rows of one key pair in order).
             a->Remove("b");
             a->Remove("b");
             a->Add("a", "b", "B-here");
             EXPECT_TRUE(a->Save());
             return true;
         },
         "a=1 b=B-here c=3",
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "は他のPCで削除（名前の変更）されていましたが、このPCで変更したため残しました。"};
         },
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "は他のPCで変更されていたため、このPCでの削除（名前の変更）は保存されていません。"};
         }},
        {"the notes file is held while this PC saves, and this PC exits",
         [this](const IdlessList& l, std::unique_ptr<IdlessPc>& a, std::unique_ptr<IdlessPc>& b) {
             b->Change("b", "B-there");
             EXPECT_TRUE(b->Save());
             a->Change("b", "B-here");
             {
                 CFile held;
                 EXPECT_TRUE(held.Open((dir / (std::string(l.name) + ".CLASH")).c_str(),
                                       CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite));
                 EXPECT_TRUE(a->Save());
             }
             a->Release();
             return true;
         },
         "a=1 b=B-here c=3",
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "の" + l.field +
                 "は他のPCでも変更されていました。このPCで入力した「B-here」を保存し、他のPCの「B-"
                 "there」は保存していません。"};
         },
         [](const IdlessList& l) {
             return std::vector<std::string>{
                 l.record("b") + "の" + l.field +
                 "は他のPCでも変更されていました。他のPCで入力した「B-here」を保存し、このPCで入"
                 "力した「B-there」は保存していません。"};
         }},
    };
    for (const IdlessList& list : Lists())
        for (const Case& c : cases)
            for (bool atExit : {false, true}) {
                SCOPED_TRACE(std::string(list.name) + " / " + c.name + (atExit ? " / told at the exit" : ""));
                [&] {
                    CMessageBoxDriver::Instance().Reset();
                    std::remove((dir / list.name).c_str());
                    std::remove((dir / (std::string(list.name) + ".CLASH")).c_str());
                    {
                        auto seed = list.pc();
                        for (const char* k : {"c", "b", "a"}) seed->Add("", k, std::to_string(IdlessIndex(k) + 1));
                        ASSERT_TRUE(seed->Save());
                    }
                    auto pcA = list.pc(), pcB = list.pc();
                    pcA->Load();
                    pcB->Load();
                    CMessageBoxDriver::Instance().Reset();
                    if (!c.run(list, pcA, pcB)) return;
                    std::vector<std::string> told;
                    for (const auto& box : CMessageBoxDriver::Instance().MessageBoxes())
                        told.push_back(box.text.GetString());
                    if (std::string(c.file) == "damaged") {
                        // Nothing is written over what cannot be read, and the clerk is told.
                        FILE* f = std::fopen((dir / list.name).c_str(), "rb");
                        char head[5] = {};
                        ASSERT_TRUE(f);
                        EXPECT_EQ(std::fread(head, 1, 4, f), 4u);
                        std::fclose(f);
                        EXPECT_EQ(std::string(head, 4), "\xff\xff\xff\x7f");
                        ASSERT_FALSE(told.empty());
                        EXPECT_EQ(told.back(),
                                  std::string(list.name) +
                                      "を読み込めなかったため、保存していません。他のPCで保存した内容を上書きしないよう"
                                      "、ファイルはそのままにしてあります。");
                        return;
                    }
                    if (c.toldA) {
                        EXPECT_EQ(told, c.toldA(list));
                    }
                    auto reader = list.pc();
                    reader->Load();
                    std::vector<std::string> rows, want;
                    for (const auto& [k, v] : reader->Held()) rows.push_back(k + "=" + v);
                    for (size_t at = 0, next; at < std::string(c.file).size(); at = next + 1) {
                        next = std::string(c.file).find(' ', at);
                        if (next == std::string::npos) next = std::string(c.file).size();
                        want.push_back(std::string(c.file).substr(at, next - at));
                    }
                    if (std::string(c.file) == "as the other PC saved") {
                        // This PC changed nothing: the file holds the other PC's list, and so does this PC.
                        want.clear();
                        for (const auto& [k, v] : pcB->Held()) want.push_back(k + "=" + v);
                        std::vector<std::string> heldA;
                        for (const auto& [k, v] : pcA->Held()) heldA.push_back(k + "=" + v);
                        EXPECT_EQ(heldA, want);
                    }
                    if (!list.ordered || c.anyOrder) {
                        std::sort(rows.begin(), rows.end());
                        std::sort(want.begin(), want.end());
                    }
                    EXPECT_EQ(rows, want);
                    // The other PC, whose value gave way, is told when it next reads the list, or when it lets
                    // the list go at the exit.
                    CMessageBoxDriver::Instance().Reset();
                    if (atExit)
                        pcB->Release();
                    else
                        pcB->Load();
                    told.clear();
                    for (const auto& box : CMessageBoxDriver::Instance().MessageBoxes())
                        told.push_back(box.text.GetString());
                    EXPECT_EQ(told, c.toldB(list));
                }();
            }
    SetTempCreatedHookForTest(nullptr);
}

}  // namespace

namespace {

// A court one PC deletes, with its departments, while the other PC changes one of them: whichever PC
// saves first, the department does not stay in the file without its court, the other court's
// department stays, and the PC that saves last is told.
TEST_F(SharedListsWithoutIds, ADepartmentDoesNotOutliveItsCourt) {
    for (bool adds : {false, true})
    for (bool deleterFirst : {false, true}) {
        SCOPED_TRACE(std::string(adds ? "a department added" : "a department changed") +
                     (deleterFirst ? " / the court is deleted first" : " / the department is changed first"));
        CMessageBoxDriver::Instance().Reset();
        for (const char* f : {"COURT.LST", "COURTSUB.LST", "COURT.LST.CLASH", "COURTSUB.LST.CLASH"})
            std::remove((dir / f).c_str());
        int gone = 0, stays = 0;
        {
            CCourtDatabase seed;
            for (const char* name : {"甲裁判所", "乙裁判所"}) {
                auto* c = new CCourt;
                c->id = seed.NewCourtId();
                c->name = name;
                seed.Courts().Add(c);
                auto* s = new CCourtSub;
                s->courtId = c->id;
                s->name = name == std::string("甲裁判所") ? "民事部" : "刑事部";
                s->phone = "1";
                seed.Subs().Add(s);
            }
            gone = seed.Courts()[0]->id;
            stays = seed.Courts()[1]->id;
            ASSERT_TRUE(seed.SaveCourts());
            ASSERT_TRUE(seed.SaveCourtSubs());
        }
        CCourtDatabase deleter, editor;
        for (CCourtDatabase* pc : {&deleter, &editor}) {
            pc->LoadCourts();
            pc->LoadCourtSubs();
        }
        auto removeCourt = [&] {
            for (INT_PTR i = deleter.Subs().GetSize() - 1; i >= 0; --i)
                if (deleter.Subs()[i]->courtId == gone) deleter.Subs().DeleteAt(i);
            for (INT_PTR i = 0; i < deleter.Courts().GetSize(); ++i)
                if (deleter.Courts()[i]->id == gone) deleter.Courts().DeleteAt(i--);
            EXPECT_TRUE(deleter.SaveCourts());
            EXPECT_TRUE(deleter.SaveCourtSubs());
        };
        auto changeDepartment = [&] {
            if (adds) {
                auto* s = new CCourtSub;
                s->courtId = gone;
                s->name = "執行部";
                s->phone = "3";
                editor.Subs().Add(s);
            } else {
                for (INT_PTR i = 0; i < editor.Subs().GetSize(); ++i)
                    if (editor.Subs()[i]->courtId == gone) editor.Subs()[i]->phone = "2";
            }
            EXPECT_TRUE(editor.SaveCourtSubs());
        };
        if (deleterFirst) {
            removeCourt();
            changeDepartment();
        } else {
            changeDepartment();
            removeCourt();
        }
        CCourtDatabase reader;
        reader.LoadCourts();
        reader.LoadCourtSubs();
        std::vector<std::pair<int, std::string>> subs;
        for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i)
            subs.emplace_back(reader.Subs()[i]->courtId, reader.Subs()[i]->name.GetString());
        EXPECT_EQ(subs, (std::vector<std::pair<int, std::string>>{{stays, "刑事部"}}));
        std::vector<std::string> told;
        for (const auto& box : CMessageBoxDriver::Instance().MessageBoxes()) told.push_back(box.text.GetString());
        // The department is named with its court.
        EXPECT_EQ(told, std::vector<std::string>{std::string("甲裁判所 ") + (adds ? "執行部" : "民事部") +
                                                 "は、裁判所が他のPCまたはこのPCで削除されているため保存していません。"});
    }
}

}  // namespace
