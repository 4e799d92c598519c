#include "engine/core/Notes.h"

#include <gtest/gtest.h>

TEST(Notes, KeepTheirLinesInOrderAcrossReadsAndAdditions) {
    Notes notes;
    EXPECT_TRUE(notes.IsEmpty());
    EXPECT_TRUE(notes.Lines().isEmpty());
    // More than a file buffer holds, with text beyond ASCII and an empty line.
    QStringList expected;
    for (int i = 0; i < 3000; ++i)
        expected << (i == 7 ? QString()
                            : QStringLiteral("Employee %1 Zoë Ørsted, check group 0: note").arg(i));
    for (const QString& line : expected)
        notes.Add(line);
    EXPECT_EQ(notes.Count(), expected.size());
    EXPECT_EQ(notes.Lines(), expected);
    // Lines added after a read follow the earlier ones; another object's lines come after them.
    notes.Add(QStringLiteral("after the read"));
    Notes more;
    more.Add(QStringLiteral("other 1"));
    more.Add(QStringLiteral("other 2"));
    notes.Add(more);
    expected << QStringLiteral("after the read") << QStringLiteral("other 1") << QStringLiteral("other 2");
    EXPECT_EQ(notes.Lines(), expected);
    EXPECT_EQ(more.Lines(), (QStringList{QStringLiteral("other 1"), QStringLiteral("other 2")}));
    // A moved list keeps its lines; a cleared one has none and takes new ones.
    Notes moved = std::move(notes);
    EXPECT_EQ(moved.Lines(), expected);
    moved.Clear();
    EXPECT_TRUE(moved.Lines().isEmpty());
    moved.Add(QStringLiteral("again"));
    EXPECT_EQ(moved.Lines(), QStringList{QStringLiteral("again")});
}
