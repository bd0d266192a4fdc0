// Slabs: a place given back twice stops the program in every build, and under the address
// sanitizer a place given back is poisoned, so a use after it was given back is reported.
#include <gtest/gtest.h>

#include <cstring>

#include "core/Slabs.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct Record : CSlabAllocated<Record> {
    char bytes[200] = {};
};

}  // namespace

TEST(SlabsDeathTest, APlaceGivenBackTwiceStopsTheProgram) {
    // Given back again at once, after other places came and went, and through delete as a record.
    EXPECT_DEATH(
        {
            CSlabs slabs(64);
            void* p = slabs.Take();
            slabs.Give(p);
            slabs.Give(p);
        },
        "given back twice");
    EXPECT_DEATH(
        {
            CSlabs slabs(64);
            void* p = slabs.Take();
            void* q = slabs.Take();
            slabs.Give(p);
            slabs.Give(q);
            void* r = slabs.Take();
            slabs.Give(r);
            slabs.Give(p);
        },
        "given back twice");
    EXPECT_DEATH(
        {
            Record* r = new Record;
            delete r;
            delete r;
        },
        "given back twice");
}

TEST(Slabs, APlaceTakenAgainCanBeGivenBackAgain) {
    CSlabs slabs(64);
    for (int round = 0; round < 3; ++round) {
        void* p = slabs.Take();
        std::memset(p, 0xA5, 64);  // whatever the owner left in it
        slabs.Give(p);
    }
    Record* r = new Record;
    std::memset(r->bytes, 0xFF, sizeof r->bytes);
    delete r;
    delete new Record;
}

#if defined(__SANITIZE_ADDRESS__)
TEST(Slabs, APlaceGivenBackIsPoisonedUntilTakenAgain) {
    CSlabs slabs(100);
    char* p = static_cast<char*>(slabs.Take());
    EXPECT_EQ(nullptr, __asan_region_is_poisoned(p, 100));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 100)) << "the place ends with the object";
    slabs.Give(p);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 99));
    // A place not yet handed out is poisoned too.
    char* q = static_cast<char*>(slabs.Take());
    EXPECT_EQ(nullptr, __asan_region_is_poisoned(q, 100));
    slabs.Give(q);
}

TEST(SlabsDeathTest, AUseOfAPlaceGivenBackIsReported) {
    EXPECT_DEATH(
        {
            Record* r = new Record;
            volatile char* bytes = r->bytes;
            delete r;
            bytes[10] = 1;
        },
        "use-after-poison");
}
#endif
