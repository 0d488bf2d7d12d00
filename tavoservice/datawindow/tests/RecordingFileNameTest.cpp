/*
 * Checks how a chosen save path loses its recording extension to become the base path, and how the
 * first qlm file name and the file stem come from that base.
 */
#include "tavoservice/datawindow/RecordingFileName.h"

#include <gtest/gtest.h>

using namespace tavoservice;

TEST(RecordingFileName, ExtensionsLeaveTheFileNameOnly)
{
    struct Case {
        const char* chosen;
        const char* savePath;
    };
    const Case cases[] = {
        {"/home/u/x.qlm", "/home/u/x"},
        {"/home/u/x.QLM", "/home/u/x"},
        {"/home/u/x.dat", "/home/u/x"},
        {"/home/u/x.qlm_11", "/home/u/x"},  // up to six characters behind go too
        {"/home/u/x.dat.csv", "/home/u/x"},
        {"/home/u/x.csv", "/home/u/x.csv"},
        {"/home/u/a.qlm.d/x.qlm", "/home/u/a.qlm.d/x"},  // the folder keeps its name
        {"/home/u/data.dat/run", "/home/u/data.dat/run"},
        {"x", "x"},
    };
    // Only the last path component loses its extension. A bare .csv stays, while .dat.csv goes
    // entirely.
    for (const Case& c : cases)
        EXPECT_EQ(StripRecordingExtension(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.savePath)) << c.chosen;
}

TEST(RecordingFileName, FirstFileAndStem)
{
    // The number passed becomes the digit after the underscore, followed by 1: 1 gives _11 and 2
    // gives _21.
    EXPECT_EQ(FirstQlmFileName(QStringLiteral("/r/x"), 1), QStringLiteral("/r/x_11.qlm"));
    EXPECT_EQ(FirstQlmFileName(QStringLiteral("/r/x"), 2), QStringLiteral("/r/x_21.qlm"));
    EXPECT_EQ(FileStemOf(QStringLiteral("/r/s/x")), QStringLiteral("x"));
    EXPECT_EQ(FileStemOf(QStringLiteral("x")), QStringLiteral("x"));
}
