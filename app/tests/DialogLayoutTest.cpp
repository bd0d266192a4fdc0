// Every dialog template the program registers, built as the layer builds it: each visible control
// takes a real mouse press at its centre, each caption fits its rectangle in the font it is drawn
// in, and no two controls overlap but a frame and what it frames. The failure tables are printed.
#include <gtest/gtest.h>

#include <cstdio>

#include "testing/DialogWalk.h"

namespace {

TEST(DialogLayout, EveryControlTakesAPressAtItsCentre) {
    const std::vector<CLayoutFault> faults = DialogWalk::HitTestAll();
    std::printf("Presses at the centre of each control, %zu dialog templates; failures:\n%s",
                DialogWalk::TemplateCount(), DialogWalk::FaultTable(faults).c_str());
    EXPECT_GT(DialogWalk::TemplateCount(), 50u);
    EXPECT_TRUE(faults.empty());
}

TEST(DialogLayout, EveryCaptionFitsAndNoControlsOverlap) {
    const std::vector<CLayoutFault> faults = DialogWalk::MeasureAll();
    std::printf("Captions and overlaps, %zu dialog templates; failures:\n%s", DialogWalk::TemplateCount(),
                DialogWalk::FaultTable(faults).c_str());
    EXPECT_TRUE(faults.empty());
}

TEST(DialogLayout, EveryAutoBuddyUpDownMovesItsEditsNumber) {
    const std::vector<CLayoutFault> faults = DialogWalk::UpDownsAll();
    std::printf("Up-down controls and their edits; failures:\n%s", DialogWalk::FaultTable(faults).c_str());
    EXPECT_TRUE(faults.empty());
}

TEST(DialogLayout, EveryWindowOfItsOwnHasATitle) {
    const std::vector<CLayoutFault> faults = DialogWalk::UntitledAll();
    std::printf("Dialogs without a title; failures:\n%s", DialogWalk::FaultTable(faults).c_str());
    EXPECT_TRUE(faults.empty());
}

}  // namespace
