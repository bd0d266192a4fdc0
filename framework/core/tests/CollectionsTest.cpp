// Arrays, lists and maps of the framework layer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Collections.h"

namespace {

// Reads through GetSize and GetAt, so a comparison with the result checks the length as well as
// the values and their order.
template <class A>
std::vector<int> Items(const A& a) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back((int)a.GetAt(i));
    return v;
}

TEST(CArrayTest, InsertRemoveAndGrow) {
    CArray<int, int> a;
    a.Add(1);
    a.Add(4);
    a.InsertAt(1, 2);
    // The third argument is a count: two 3s go in at index 2, and the 4 moves from index 2 to
    // index 4.
    a.InsertAt(2, 3, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 3, 4}));
    a.RemoveAt(2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 4}));
    a.RemoveAt(1, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 4}));
    a.InsertAt(4, 9);  // past the end: the gap is default values
    EXPECT_EQ(Items(a), (std::vector<int>{1, 4, 0, 0, 9}));
    // The size goes from 5 to 7, with index 5 filled in between, so the upper bound is 6.
    a.SetAtGrow(6, 5);
    EXPECT_EQ(a.GetUpperBound(), 6);
    // Index 6 exists, but 6 + 2 = 8 is past the size of 7. The whole range has to be checked
    // before anything is removed, as the unchanged size below confirms.
    EXPECT_THROW(a.RemoveAt(6, 2), CInvalidArgException);
    EXPECT_THROW(a.RemoveAt(-1), CInvalidArgException);
    EXPECT_THROW(a.SetAtGrow(-1, 0), CInvalidArgException);
    EXPECT_THROW(a.GetAt(7), CInvalidArgException);
    EXPECT_EQ(a.GetSize(), 7);

    // Appending an array to itself and growing with a value taken from the array itself.
    CArray<CString> s;
    s.Add("x");
    s.Append(s);
    // Growing may move the elements, so a value that refers into the array must still arrive
    // intact. The size goes 1, 2, 101, 201 over these calls.
    s.SetAtGrow(100, s[0]);
    s.InsertAt(200, s[1]);
    EXPECT_EQ(s.GetSize(), 201);
    EXPECT_EQ(s[1], "x");
    EXPECT_EQ(s[100], "x");
    EXPECT_EQ(s[200], "x");
}

TEST(CArrayTest, TypedPointerArrayAndStringArray) {
    struct CItem : CObject {
        explicit CItem(int v) : value(v) {}
        int value;
    };
    CTypedPtrArray<CObArray, CItem*> items;
    // These objects are destroyed before items is, so the array must neither delete nor read what
    // its pointers refer to when it goes away.
    CItem a(1), b(2);
    items.Add(&a);
    items.InsertAt(0, &b);
    EXPECT_EQ(items[0]->value, 2);
    EXPECT_EQ(items.GetAt(1)->value, 1);
    // Assigning through the index replaces the stored pointer and leaves a itself alone; both
    // slots now hold &b.
    items[1] = &b;
    EXPECT_EQ(items.GetAt(1), &b);

    CStringArray names;
    names.Add("a");
    names.Add(CString("b\0c", 3));  // every byte is kept
    EXPECT_EQ(names[1].GetLength(), 3);
}

TEST(CListTest, PositionsStayValidAcrossInserts) {
    CStringList l;
    POSITION b = l.AddTail("b");
    l.AddHead("a");
    POSITION d = l.AddTail("d");
    l.InsertBefore(d, "c");
    l.InsertAfter(d, "e");
    std::vector<std::string> got;
    for (POSITION p = l.GetHeadPosition(); p;) got.push_back(l.GetNext(p).str());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(l.GetAt(b), "b");
    EXPECT_EQ(l.Find("d"), d);
    // The search begins after the given position, and the list has no second "b" behind it.
    EXPECT_EQ(l.Find("b", b), nullptr);
    // Indexes count from 0 at the head, so with five items 5 is the first one without a position.
    EXPECT_EQ(l.FindIndex(1), b);
    EXPECT_EQ(l.FindIndex(5), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);

    // The position b is dead from here on; c and d keep theirs, and the backward walk below must
    // find just these two.
    l.RemoveAt(b);
    EXPECT_EQ(l.RemoveHead(), "a");
    EXPECT_EQ(l.RemoveTail(), "e");
    got.clear();
    for (POSITION p = l.GetTailPosition(); p;) got.push_back(l.GetPrev(p).str());
    EXPECT_EQ(got, (std::vector<std::string>{"d", "c"}));
    EXPECT_EQ(l.GetCount(), 2);
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
}

// Every access outside a collection throws the framework's exception, so that the handlers the system
// writes (catch CException) see it; the collection stays as it was.
TEST(CollectionsTest, OutOfRangeThrowsTheFrameworksException) {
    CArray<int> a;
    a.Add(1);
    a.Add(2);
    const CArray<int>& ca = a;
    CStringList l;
    l.AddTail("x");
    CStringList empty;
    const CStringList& cempty = empty;
    struct Case {
        const char* what;
        // The lambdas capture by reference and run in the loop below, on the same collections one
        // after another. A call that changed something before throwing would show in the checks
        // after the loop.
        std::function<void()> access;
    } cases[] = {
        {"GetAt past the end", [&] { a.GetAt(2); }},
        {"GetAt negative", [&] { a.GetAt(-1); }},
        {"SetAt past the end", [&] { a.SetAt(2, 0); }},
        {"ElementAt past the end", [&] { a.ElementAt(5); }},
        {"operator[] past the end", [&] { a[2] = 7; }},
        {"const operator[] negative", [&] { (void)ca[-1]; }},
        {"RemoveAt past the end", [&] { a.RemoveAt(1, 2); }},
        {"SetAtGrow negative", [&] { a.SetAtGrow(-1, 0); }},
        {"InsertAt absurd", [&] { a.InsertAt((INT_PTR)1 << 40, 0); }},
        {"typed array past the end", [&] {
             // A new array is empty, so even index 0 is outside.
             CTypedPtrArray<CObArray, CObject*> t;
             t.GetAt(0);
         }},
        {"GetHead of an empty list", [&] { empty.GetHead(); }},
        {"const GetTail of an empty list", [&] { cempty.GetTail(); }},
        {"RemoveHead of an empty list", [&] { empty.RemoveHead(); }},
        {"RemoveTail of an empty list", [&] { empty.RemoveTail(); }},
        {"GetAt of a null position", [&] { l.GetAt(nullptr); }},
        {"GetNext past the end", [&] {
             POSITION p = l.GetHeadPosition();
             // This step passes the single element and sets p to null; the next call is the one
             // that has to throw.
             l.GetNext(p);
             l.GetNext(p);
         }},
        {"RemoveAt of a null position", [&] { l.RemoveAt(nullptr); }},
    };
    for (const Case& c : cases) {
        bool caught = false;
        try {
            c.access();
        } catch (CException& e) {
            // The handler takes the base class, as calling code does, and the cast then checks the
            // precise kind. An exception that does not derive from CException would escape and
            // fail the test.
            caught = dynamic_cast<CInvalidArgException*>(&e) != nullptr;
            EXPECT_FALSE(e.GetErrorMessage().IsEmpty()) << c.what;
        }
        EXPECT_TRUE(caught) << c.what;
    }
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(l.GetCount(), 1);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(CMapTest, LookupAndWalk) {
    CMap<CString, const char*, int, int> m;
    m.SetAt("b", 2);
    m["a"] = 1;
    m.SetAt("c", 3);
    // Setting a key that exists replaces its value, so the walk below meets "b" once, with 20.
    m.SetAt("b", 20);
    int v = 0;
    EXPECT_TRUE(m.Lookup("b", v));
    EXPECT_EQ(v, 20);
    EXPECT_FALSE(m.Lookup("z", v));
    EXPECT_TRUE(m.RemoveKey("c"));
    EXPECT_FALSE(m.RemoveKey("c"));

    std::vector<std::string> keys;
    CString key;
    // GetNextAssoc moves p on and sets it to null after the last entry, which ends the loop.
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, key, v);
        keys.push_back(key.str() + "=" + std::to_string(v));
    }
    // The order counts too: "b" was set before "a" but comes after it here, so a walk in order of
    // insertion would fail.
    EXPECT_EQ(keys, (std::vector<std::string>{"a=1", "b=20"}));

    CMapStringToString empty;
    EXPECT_EQ(empty.GetStartPosition(), nullptr);
}

}  // namespace
