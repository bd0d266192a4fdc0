// Runtime classes: IsKindOf along the base chain, dynamic creation by descriptor and by name.
#include <gtest/gtest.h>

#include <memory>

#include "core/Object.h"

namespace {

// The three classes cover the three levels of runtime support: DYNAMIC gives a descriptor,
// DYNCREATE adds creation, and SERIAL adds a schema number.
class CTestBase : public CObject {
    DECLARE_SERIAL(CTestBase)
public:
    // A value other than zero, so a created object shows that its constructor ran.
    BYTE version = 3;
};

class CTestDerived : public CTestBase {
    DECLARE_DYNCREATE(CTestDerived)
public:
    int value = 7;
};

class CTestNoCreate : public CObject {
    DECLARE_DYNAMIC(CTestNoCreate)
};

IMPLEMENT_SERIAL(CTestBase, CObject, 1)
IMPLEMENT_DYNCREATE(CTestDerived, CTestBase)
IMPLEMENT_DYNAMIC(CTestNoCreate, CObject)

TEST(CObjectRuntime, KindOfFollowsTheBaseChain) {
    CTestDerived d;
    CTestBase b;
    EXPECT_EQ(d.GetRuntimeClass(), RUNTIME_CLASS(CTestDerived));
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CTestBase)));
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(CTestDerived)));
    EXPECT_FALSE(d.IsKindOf(RUNTIME_CLASS(CTestNoCreate)));
    CTestNoCreate plain;
    EXPECT_EQ(plain.GetRuntimeClass(), RUNTIME_CLASS(CTestNoCreate));
    EXPECT_STREQ(RUNTIME_CLASS(CTestBase)->m_lpszClassName, "CTestBase");
    EXPECT_EQ(RUNTIME_CLASS(CTestBase)->m_wSchema, 1u);
    EXPECT_TRUE(b.IsSerializable());
    // The base is serializable, but the derived class declares only DYNCREATE: the property
    // belongs to each class's own descriptor and is not inherited.
    EXPECT_FALSE(d.IsSerializable());
}

TEST(CObjectRuntime, DynamicCreation) {
    // CreateObject hands ownership to the caller; the unique_ptr deletes the object through its
    // CObject base.
    std::unique_ptr<CObject> o(RUNTIME_CLASS(CTestBase)->CreateObject());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetRuntimeClass(), RUNTIME_CLASS(CTestBase));
    EXPECT_EQ(static_cast<CTestBase*>(o.get())->version, 3);

    const CRuntimeClass* cls = CRuntimeClass::FromName("CTestDerived");
    // Compares pointers: the lookup must return the class's one descriptor, not an equal copy.
    ASSERT_EQ(cls, RUNTIME_CLASS(CTestDerived));
    std::unique_ptr<CObject> d(CRuntimeClass::CreateObject("CTestDerived"));
    ASSERT_NE(d, nullptr);
    // Asserted, because the static_cast below is valid only for this class.
    ASSERT_TRUE(d->IsKindOf(RUNTIME_CLASS(CTestDerived)));
    EXPECT_EQ(static_cast<CTestDerived*>(d.get())->value, 7);

    // A class without creation support yields null, whether asked by descriptor or by name; so
    // does an unknown or null name in FromName.
    EXPECT_EQ(RUNTIME_CLASS(CTestNoCreate)->CreateObject(), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CTestNoCreate"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

}  // namespace
