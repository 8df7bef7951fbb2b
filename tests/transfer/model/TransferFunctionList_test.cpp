/*
 * Checks the value behaviour of TransferFunctionList: it starts empty, removeAt clamps its index,
 * copies are independent, and elements can be edited in place through indexing. namedList and
 * names convert between a list of names and a list whose elements carry only those names.
 */
#include "transfer/model/TransferFunctionList.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

TransferFunctionList namedList(const QStringList& names)
{
    TransferFunctionList list;
    for (const QString& name : names) {
        TransferFunction f;
        f.name = name;
        list.append(f);
    }
    return list;
}

QStringList names(const TransferFunctionList& list)
{
    QStringList result;
    for (const TransferFunction& f : list)
        result << f.name;
    return result;
}

} // namespace

TEST(TransferFunctionList, StartsEmpty)
{
    TransferFunctionList list;
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST(TransferFunctionList, RemoveAtKeepsTheOrderOfTheRest)
{
    struct Case {
        int index;
        QStringList expected;
    };
    // An index past the end removes the last element, and a negative index removes nothing.
    const Case cases[] = {
        {0, {"b", "c"}},  {1, {"a", "c"}},
        {2, {"a", "b"}},  {3, {"a", "b"}}, // beyond the last element removes the last one
        {99, {"a", "b"}}, {-1, {"a", "b", "c"}}, // a negative index removes nothing
    };
    for (const Case& c : cases) {
        TransferFunctionList list = namedList({"a", "b", "c"});
        list.removeAt(c.index);
        EXPECT_EQ(names(list), c.expected) << "index " << c.index;
    }
}

TEST(TransferFunctionList, RemoveFromEmptyListChangesNothing)
{
    TransferFunctionList list;
    list.removeAt(0);
    EXPECT_EQ(list.count(), 0);
}

TEST(TransferFunctionList, CopiesAreIndependent)
{
    TransferFunctionList original = namedList({"a", "b"});
    TransferFunctionList copy = original;
    copy[0].name = "changed";
    copy[1].opacity = 0.5f;
    copy.append(TransferFunction {});
    EXPECT_EQ(names(original), QStringList({"a", "b"}));
    // Expects 0 because a default-constructed TransferFunction has opacity 0.
    EXPECT_EQ(original[1].opacity, 0.0f);
    EXPECT_EQ(original.count(), 2);
}

TEST(TransferFunctionList, ElementsChangeInPlace)
{
    TransferFunctionList list = namedList({"a"});
    list[0].begin = 12.5f;
    list[0].color = QColor(1, 2, 3);
    EXPECT_EQ(list.at(0).begin, 12.5f);
    EXPECT_EQ(list.at(0).color, QColor(1, 2, 3));
}
