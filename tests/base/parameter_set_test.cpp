/*
 * Tests CParameterSet, which owns four per-trace arrays: selectionFlags, pickTimes, layerCodes and
 * traceMaxima. A new set owns none of them. Allocate sizes all four to a capacity, fills them with
 * starting values and resets the record kind, window start and pick shape. CopyTo moves the
 * scalars and the first traceCount entries of three arrays into another set, leaving its selection
 * flags alone, and refuses when the source has no arrays; CopyParameterSet adds a message to that
 * refusal. The array loops tested here stop at the capacity even when traceCount is larger.
 */
#include "base/parameter_set.h"

#include <gtest/gtest.h>

#include "tools/scripted_uihost.h"

namespace velk {
namespace {

TEST(ParameterSet, ConstructorDefaults)
{
    CParameterSet p;
    EXPECT_EQ(p.ownsArrays, 0);
    EXPECT_EQ(p.traceCount, 0);
    EXPECT_FLOAT_EQ(p.hscale, 1.0f);
    EXPECT_FLOAT_EQ(p.vscale, 0.01f);
    EXPECT_FLOAT_EQ(p.plotscale, 20.0f);
    EXPECT_TRUE(p.traceMaxima.empty());
}

TEST(ParameterSet, AllocateMakesFourArraysWithInitialValues)
{
    CParameterSet p;
    p.recordKind = 2;
    p.windowStartTime = 5.0f;
    p.pickShape = kPicksOfOneShot;
    // Allocate returns the capacity and resets recordKind, windowStartTime and pickShape, though
    // they were set before the call.
    EXPECT_EQ(p.Allocate(16), 16);
    EXPECT_EQ(p.ownsArrays, 1);
    EXPECT_EQ(p.capacity, 16);
    EXPECT_EQ(p.recordKind, 0);
    EXPECT_EQ(p.windowStartTime, 0.0f);
    EXPECT_EQ(p.pickShape, kPicksOfNoShot);  // until its road says what the record stands for
    ASSERT_EQ(p.selectionFlags.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(p.selectionFlags[i], 0);
        EXPECT_EQ(p.pickTimes[i], 0.0f);
        // Layer codes start at 1, and the other three arrays start at 0.
        EXPECT_EQ(p.layerCodes[i], 1);
        EXPECT_EQ(p.traceMaxima[i], 0.0f);
    }
}

TEST(ParameterSet, AllocateOfNothingReturnsZeroAndChangesNothing)
{
    CParameterSet p;
    // Zero and negative sizes return 0 and allocate nothing.
    EXPECT_EQ(p.Allocate(0), 0);
    EXPECT_EQ(p.Allocate(-3), 0);
    EXPECT_EQ(p.ownsArrays, 0);
    EXPECT_EQ(p.capacity, 0);
}

TEST(ParameterSet, CopyToCopiesScalarsAndArraysButNotFlags)
{
    CParameterSet a, b;
    a.Allocate(8);
    b.Allocate(8);
    a.traceCount = 3;
    a.tracesShown = 2;
    a.samplesPerTrace = 500;
    a.samplesShown = 400;
    a.sampleInterval = 0.25f;
    a.shownTime = 100.0f;
    a.timeAxisStart = 1.0f;
    a.hscale = 2.0f;
    a.vscale = 3.0f;
    a.plotscale = 4.0f;
    a.normalisation = 1;
    a.verticalAxisKind = -1;
    a.horizontalAxisKind = -1;
    a.recordMaximum = 9.0f;
    a.recordKind = 1;
    a.windowStartTime = 7.0f;
    for (int i = 0; i < 8; ++i) {
        a.traceMaxima[i] = 10.0f + i;
        a.pickTimes[i] = 20.0f + i;
        a.layerCodes[i] = 30 + i;
        a.selectionFlags[i] = 1;
    }
    b.selectionFlags[0] = 0;
    b.selectionFlags[1] = 1;
    // Returns 1 on success, and only the first traceCount = 3 entries of each array are copied.
    ASSERT_EQ(a.CopyTo(b), 1);
    EXPECT_EQ(b.traceCount, 3);
    EXPECT_EQ(b.tracesShown, 2);
    EXPECT_EQ(b.samplesPerTrace, 500);
    EXPECT_EQ(b.samplesShown, 400);
    EXPECT_EQ(b.sampleInterval, 0.25f);
    EXPECT_EQ(b.shownTime, 100.0f);
    EXPECT_EQ(b.timeAxisStart, 1.0f);
    EXPECT_EQ(b.hscale, 2.0f);
    EXPECT_EQ(b.vscale, 3.0f);
    EXPECT_EQ(b.plotscale, 4.0f);
    EXPECT_EQ(b.normalisation, 1);
    EXPECT_EQ(b.verticalAxisKind, -1);
    EXPECT_EQ(b.horizontalAxisKind, -1);
    EXPECT_EQ(b.recordMaximum, 9.0f);
    EXPECT_EQ(b.recordKind, 1);
    EXPECT_EQ(b.windowStartTime, 7.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.traceMaxima[i], 10.0f + i);
        EXPECT_EQ(b.pickTimes[i], 20.0f + i);
        EXPECT_EQ(b.layerCodes[i], 30 + i);
    }
    // Entries beyond the count and the selection flags are not copied.
    EXPECT_EQ(b.pickTimes[3], 0.0f);
    EXPECT_EQ(b.selectionFlags[0], 0);
    EXPECT_EQ(b.selectionFlags[1], 1);
    EXPECT_EQ(b.selectionFlags[2], 0);
}

TEST(ParameterSet, CopyFromASetWithoutArraysCopiesNothing)
{
    CParameterSet a, b;
    b.Allocate(4);
    a.traceCount = 2;
    a.hscale = 9.0f;
    // A source without arrays returns 0 before copying anything, so even the scalars of b keep
    // their defaults.
    EXPECT_EQ(a.CopyTo(b), 0);
    EXPECT_EQ(b.traceCount, 0);
    EXPECT_EQ(b.hscale, 1.0f);
}

TEST(ParameterSet, CopyParameterSetShowsTheMessage)
{
    CParameterSet a, b;
    b.Allocate(4);
    ScriptedUiHost ui;
    ui.ExpectMessage("Cannot copy parameter object !");
    // The failed copy shows the message and returns 0; once the source has arrays, the same call
    // returns 1.
    EXPECT_EQ(CopyParameterSet(a, b, ui, -1), 0);
    a.Allocate(4);
    EXPECT_EQ(CopyParameterSet(a, b, ui, -1), 1);
}

TEST(ParameterSet, TraceCountBeyondCapacityIsClampedInEveryLoop)
{
    CParameterSet a, b;
    a.Allocate(4);
    b.Allocate(4);
    // The count lies far past the capacity of 4, and each call below reads or writes only the 4
    // allocated entries.
    a.traceCount = 1000;
    for (int i = 0; i < 4; ++i) {
        a.selectionFlags[i] = 0;
    }
    EXPECT_EQ(a.AnyFlagSet(), 0);
    a.ClearFlags();
    EXPECT_EQ(a.CopyTo(b), 1);
    // CountInCapacity gives the smaller of count and capacity, here 4.
    EXPECT_EQ(a.CountInCapacity(), 4);
}

TEST(ParameterSet, FlagsWithinTheCountOnly)
{
    CParameterSet p;
    p.Allocate(8);
    EXPECT_EQ(p.AnyFlagSet(), 0);  // empty set
    p.selectionFlags[5] = 1;
    p.traceCount = 5;
    // Flag 5 lies outside a count of 5 (indices 0 to 4), so it is not seen.
    EXPECT_EQ(p.AnyFlagSet(), 0);
    p.traceCount = 6;
    EXPECT_EQ(p.AnyFlagSet(), 1);
    p.selectionFlags[6] = 1;
    // ClearFlags clears only indices below the count of 6, so flag 6 survives.
    p.ClearFlags();
    EXPECT_EQ(p.selectionFlags[5], 0);
    EXPECT_EQ(p.selectionFlags[6], 1);
}

}  // namespace
}  // namespace velk
