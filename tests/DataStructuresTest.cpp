/*
 * Exercises the ID generator, the recycling array, the two-ended queue and the spatial hash table
 * through their public calls. The generator hands out IDs from 1 and takes freed ones back last
 * in, first out. The array adds objects under such IDs and, as a pool, keeps a freed object for
 * reuse. The hash files pointers to objects owned by the fixture into 64 by 64 cells and is then
 * queried by point or rectangle. Many expected results are ordered vectors, so the order of
 * freeing, filing and walking is tested along with the content.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Math/Rect.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/DataStructures/IDGenerator.h"
#include "Code/System/DataStructures/IndexRecyclingArray.h"
#include "Code/System/DataStructures/Queue.h"
#include "Code/System/DataStructures/Spacial2DHashTable.h"

namespace {

// Reports its own destruction by raising a counter that the test owns, which shows whether a
// container kept or destroyed a freed object. The counter must outlive the item; with a null
// pointer nothing is counted.
struct Item {
    explicit Item(int v, int* destroyed = nullptr) : value(v), destroyedCount(destroyed) {}
    ~Item() {
        if (destroyedCount) {
            ++*destroyedCount;
        }
    }
    int value;
    int* destroyedCount;
};

// Keeps the IDs in the order they were issued, so a comparison with a literal vector also checks
// which freed ID came back first.
std::vector<int> NewIDs(IDGenerator& generator, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(generator.GetNewID());
    }
    return ids;
}

// The value is recorded before onStep runs, and item is not touched again in that step, so the
// callback may add or free objects in the container being walked. An empty onStep is skipped.
template <class Walk>
std::vector<int> WalkValues(Walk walk, const std::function<void(int)>& onStep = {}) {
    std::vector<int> values;
    for (Item* item : walk) {
        values.push_back(item->value);
        if (onStep) {
            onStep(item->value);
        }
    }
    return values;
}

}  // namespace

TEST(DataStructuresIDGenerator, ReusesTheMostRecentlyFreedIDFirst) {
    IDGenerator generator;
    EXPECT_EQ(NewIDs(generator, 3), (std::vector<int>{1, 2, 3}));
    // 2 is freed before 1, so 1 comes back first, then 2. With no freed ID left, the third request
    // continues the count at 4, as 3 is still in use.
    generator.FreeID(2);
    generator.FreeID(1);
    EXPECT_EQ(generator.GetNumActiveIDs(), 1);
    EXPECT_FALSE(generator.IsIDActive(1));
    EXPECT_EQ(NewIDs(generator, 3), (std::vector<int>{1, 2, 4}));
    // The active list is in ascending order, whatever order the IDs were freed and reissued in.
    EXPECT_EQ(*generator.GetActiveIDs(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(generator.IsIDActive(0));
    EXPECT_FALSE(generator.IsIDActive(5));

    generator.Reset();
    EXPECT_EQ(generator.GetNumActiveIDs(), 0);
    EXPECT_TRUE(generator.GetActiveIDs()->empty());
    EXPECT_EQ(generator.GetNewID(), 1);
}

TEST(DataStructuresIDGenerator, ListHandedOutNeverChanges) {
    IDGenerator generator;
    NewIDs(generator, 3);
    // The handle is kept across later changes. Freeing 2 and drawing two IDs brings back 2 and
    // adds 4, so the generator must build a new list of four and leave this one at three.
    const IDGenerator::IDList before = generator.GetActiveIDs();
    EXPECT_EQ(generator.GetActiveIDs(), before);  // unchanged state serves the cached list
    generator.FreeID(2);
    generator.GetNewID();
    generator.GetNewID();
    EXPECT_EQ(*before, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*generator.GetActiveIDs(), (std::vector<int>{1, 2, 3, 4}));
}

// Bug class: a second free pushed the ID twice, so two objects later shared one ID.
TEST(DataStructuresIDGenerator, DoubleFreeIsRejected) {
    IDGenerator generator;
    NewIDs(generator, 2);
    generator.FreeID(1);
    generator.FreeID(1);
    // 0 and 7 were not issued here, so freeing them must leave the count alone and must not queue
    // them for reuse.
    generator.FreeID(0);
    generator.FreeID(7);
    EXPECT_EQ(generator.GetNumActiveIDs(), 1);
    // A doubled entry for 1 would show up here as 1, 1 in place of 1, 3.
    EXPECT_EQ(NewIDs(generator, 2), (std::vector<int>{1, 3}));

    // The pool must follow the same rule: after two frees of ID 1 it can be recycled once, and the
    // next request gets 0, meaning that no freed object is left.
    IndexRecyclingArray<Item> pool(true);
    pool.AddObject(std::make_unique<Item>(1));
    pool.FreeObject(1);
    pool.FreeObject(1);
    EXPECT_EQ(pool.GetNewRecycledObjectID(), 1);
    EXPECT_EQ(pool.GetNewRecycledObjectID(), 0);
    EXPECT_EQ(pool.Size(), 1);
}

TEST(DataStructuresIDGeneratorDeathTest, DoubleFreeAssertsOnlyInDebug) {
    // In this style the child process runs the test again from its start up to the death
    // statement. DEBUG is set inside that statement, so the change stays in the child, and the ID
    // is already free when the assert is reached.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    IDGenerator generator;
    generator.GetNewID();
    generator.FreeID(1);
    EXPECT_DEATH(
        {
            DEBUG = true;
            generator.FreeID(1);
        },
        "not in use: 1");
    SetBuildFlags();
}

TEST(DataStructuresIndexRecyclingArray, PoolHandsOutTheLatestFreedIDWithItsKeptObject) {
    int destroyed = 0;
    IndexRecyclingArray<Item> pool(true);
    for (int i = 1; i <= 10; ++i) {
        // Object i holds i * 10, so a mix-up of ID and object can be seen: ID 5 must give 50.
        EXPECT_EQ(pool.AddObject(std::make_unique<Item>(i * 10, &destroyed)), i);
    }
    Item* nine = pool.GetObject(9);
    pool.FreeObject(5);
    pool.FreeObject(9);
    EXPECT_EQ(pool.GetObject(9), nine);  // kept while freed
    EXPECT_FALSE(pool.IsIDActive(9));
    EXPECT_EQ(pool.Size(), 8);

    // 9 was freed after 5, so it returns first and with the same object pointer. Once both are
    // taken the pool answers 0, and a caller has to add a new object.
    EXPECT_EQ(pool.GetNewRecycledObjectID(), 9);
    EXPECT_EQ(pool.GetObject(9), nine);
    EXPECT_EQ(pool.GetNewRecycledObjectID(), 5);
    EXPECT_EQ(pool.GetObject(5)->value, 50);
    EXPECT_EQ(pool.GetNewRecycledObjectID(), 0);
    EXPECT_EQ(destroyed, 0);

    // Reset destroys the ten objects and starts the numbering again. Nothing is left to recycle
    // afterwards, and the next object added gets ID 1.
    pool.Reset();
    EXPECT_EQ(destroyed, 10);
    EXPECT_EQ(pool.GetNewRecycledObjectID(), 0);
    EXPECT_EQ(pool.GetObject(1), nullptr);
    EXPECT_EQ(pool.AddObject(std::make_unique<Item>(1)), 1);
}

TEST(DataStructuresIndexRecyclingArray, WithoutPoolingAFreedObjectIsDestroyed) {
    int destroyed = 0;
    IndexRecyclingArray<Item> array;
    array.AddObject(std::make_unique<Item>(1, &destroyed));
    array.AddObject(std::make_unique<Item>(2, &destroyed));
    array.FreeObject(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(array.GetObject(1), nullptr);
    EXPECT_EQ(array.GetNewRecycledObjectID(), 0);  // not a pool: the free ID stays with the generator
    // The new object takes over freed ID 1 and fills its gap, so the object list stays at two
    // entries, with ID 1 at index 0.
    EXPECT_EQ(array.AddObject(std::make_unique<Item>(3, &destroyed)), 1);
    EXPECT_EQ(array.GetObjects().size(), 2u);
    EXPECT_EQ(array.GetObjects()[0]->value, 3);
}

// Bug class: a walk that stopped at the first ID freed during it silently skipped every later object.
TEST(DataStructuresIndexRecyclingArray, WalkSkipsIDsFreedMidWalkAndIgnoresNewOnes) {
    for (bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "pool" : "no pool");
        IndexRecyclingArray<Item> array(pooled);
        for (int i = 1; i <= 5; ++i) {
            array.AddObject(std::make_unique<Item>(i));
        }
        // The callback adds before it frees, and that order matters: without pooling, an object
        // added after the free would take over ID 3 rather than get the new ID 6.
        const std::vector<int> seen = WalkValues(array.ObjectIterator(), [&](int value) {
            if (value == 2) {
                array.AddObject(std::make_unique<Item>(6));  // a new ID, made after the walk began
                array.FreeObject(3);                         // in a pool its object stays, unvisited
            }
        });
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5}));

        std::vector<int> ids;
        for (int id : array.IDIterator()) {
            ids.push_back(id);
        }
        // A walk begun after the changes does include 6, so the first walk left it out only
        // because it had already started.
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5, 6}));
        EXPECT_EQ(array.ObjectIterator().Next()->value, 1);
    }
}

TEST(DataStructuresQueue, BothEnds) {
    Queue<std::string> queue;
    EXPECT_TRUE(queue.IsEmpty());
    // Popping an empty queue gives nullopt from either end and leaves the queue usable.
    EXPECT_EQ(queue.PopBack(), std::nullopt);
    EXPECT_EQ(queue.PopFront(), std::nullopt);
    EXPECT_TRUE(queue.IsEmpty());

    for (const char* s : {"a", "b", "c"}) {
        queue.PushBack(s);
    }
    EXPECT_EQ(queue.PopFront(), "a");
    EXPECT_EQ(queue.PopFront(), "b");
    EXPECT_EQ(queue.PopFront(), "c");
    EXPECT_TRUE(queue.IsEmpty());

    // The queue holds b, a after these two pushes. Popping b and pushing z leaves a, z, so the
    // back gives z and then a.
    queue.PushFront("a");
    queue.PushFront("b");
    EXPECT_EQ(queue.PopFront(), "b");
    queue.PushBack("z");
    EXPECT_EQ(queue.PopBack(), "z");
    EXPECT_EQ(queue.PopBack(), "a");
    EXPECT_TRUE(queue.IsEmpty());
}

class DataStructuresSpacialHash : public ::testing::Test {
protected:
    Spacial2DHashTable<Item> hash{Vec2D(64, 64)};
    Item a{1}, b{2}, c{3};

    // Registers the object, then files it. Registering twice is ignored, so Put also works for an
    // object that is already in the table.
    void Put(Item& item, const Rect& rect) {
        hash.InsertObject(&item);
        hash.SetObjectOverRect(&item, rect);
    }
    // Rect::New takes the vertical pair before the horizontal one, hence row before column. The
    // rectangle stays 8 units or more from the cell's edges and so touches one cell only.
    static Rect Cell(double column, double row) {
        return Rect::New(row * 64 + 8, row * 64 + 16, column * 64 + 8, column * 64 + 16);
    }
    // One unit inside the cell's low corner, for negative cells too: column -1 gives -63, which
    // must round down to -1 and not towards 0.
    static Vec2D InCell(double column, double row) { return {column * 64 + 1, row * 64 + 1}; }
};

TEST_F(DataStructuresSpacialHash, CellKeysAreRowTimes512PlusColumn) {
    // A rect with edges on cell boundaries also covers the cells beyond them.
    Put(a, Rect::New(0, 64, 0, 64));
    // Edges at 64 fall in cell 64 / 64 = 1, so the rectangle covers columns and rows 0 to 1, four
    // cells in all.
    for (Vec2D p : {InCell(0, 0), InCell(1, 0), InCell(0, 1), InCell(1, 1)}) {
        EXPECT_EQ(hash.GetObjectsNearPoint(p), std::vector<Item*>{&a}) << p;
    }
    EXPECT_TRUE(hash.GetObjectsNearPoint(InCell(2, 0)).empty());
    EXPECT_TRUE(hash.GetObjectsNearPoint(InCell(0, -1)).empty());

    // Columns outside 0..511 share keys with cells of the neighbouring rows.
    struct Case {
        Vec2D filedAt, sharedWith;
    };
    // Each pair gives one key from row * 512 + column. Row 3, column 512 is 1536 + 512 = 2048, the
    // same as row 4, column 0; row 0, column -512 is -512, the same as row -1, column 0. The first
    // pair meets at -513, since -2 * 512 + 511 is also -513.
    const Case cases[] = {
        {{-1, -1}, InCell(511, -2)},  // column -1, row -1: key -513
        {InCell(512, 3), InCell(0, 4)},
        {InCell(-512, 0), InCell(0, -1)},
    };
    for (const Case& k : cases) {
        hash.InsertObject(&b);
        hash.SetObjectOnPoint(&b, k.filedAt);
        EXPECT_EQ(hash.GetObjectsNearPoint(k.sharedWith), std::vector<Item*>{&b}) << k.filedAt;
        hash.RemoveObject(&b);
        EXPECT_TRUE(hash.GetObjectsNearPoint(k.filedAt).empty());
    }
}

TEST_F(DataStructuresSpacialHash, RectQueryWalksColumnsThenRowsAndListsEachObjectOnce) {
    // Filing order is c, a, b, but the wide query returns a, b, c: the cell walk decides first,
    // and filing order counts only within a cell. The object a lies in two cells and is listed
    // where it is first met.
    Put(c, Cell(1, 0));
    Put(a, Rect::New(8, 16, 8, 100));  // columns 0 and 1 of row 0
    Put(b, Cell(0, 1));
    // Cells in walk order: (0,0) [a], (0,1) [b], (1,0) [c, a].
    EXPECT_EQ(hash.GetObjectsNearRect(Rect::New(0, 127, 0, 127)), (std::vector<Item*>{&a, &b, &c}));
    EXPECT_EQ(hash.GetObjectsNearRect(Cell(1, 0)), (std::vector<Item*>{&c, &a}));
    EXPECT_TRUE(hash.GetObjectsNearRect(Cell(3, 3)).empty());
}

TEST_F(DataStructuresSpacialHash, RefilingAndRemovalTakeTheObjectOutOfItsOldCells) {
    Put(a, Rect::New(8, 16, 8, 100));
    Put(b, Cell(1, 0));
    // Refiling must take a out of both old cells, (0,0) and (1,0), without disturbing b, which
    // shares the second.
    hash.SetObjectOverRect(&a, Cell(5, 5));
    EXPECT_TRUE(hash.GetObjectsNearPoint(InCell(0, 0)).empty());
    EXPECT_EQ(hash.GetObjectsNearPoint(InCell(1, 0)), std::vector<Item*>{&b});
    EXPECT_EQ(hash.GetObjectsNearPoint(InCell(5, 5)), std::vector<Item*>{&a});

    hash.InsertObject(&a);  // already registered: ignored, its cells stay
    EXPECT_EQ(hash.GetObjectsNearPoint(InCell(5, 5)), std::vector<Item*>{&a});
    hash.RemoveObject(&a);
    hash.RemoveObject(&a);  // no longer registered: ignored
    EXPECT_TRUE(hash.GetObjectsNearRect(Rect::New(0, 1000, 0, 1000)) == std::vector<Item*>{&b});

    hash.Clear();
    EXPECT_TRUE(hash.GetObjectsNearPoint(InCell(1, 0)).empty());
    Put(b, Cell(0, 0));  // registration was forgotten too
    EXPECT_EQ(hash.GetObjectsNearPoint(InCell(0, 0)), std::vector<Item*>{&b});
}

// Bug class: NaN or a runaway rectangle made the cell index undefined or walked billions of cells.
TEST_F(DataStructuresSpacialHash, NonFiniteAndHugeRectsStaySafe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A rectangle with a NaN or infinite edge files its object in no cell, and a query with such
    // an edge finds nothing.
    Put(a, Rect::New(nan, 10, 0, 10));
    Put(b, Rect::New(0, 10, 0, inf));
    EXPECT_TRUE(hash.GetObjectsNearRect(Rect::New(-1000, 1000, -1000, 1000)).empty());
    EXPECT_TRUE(hash.GetObjectsNearRect(Rect::New(0, nan, 0, 10)).empty());

    Put(c, Cell(3, 0));
    hash.SetObjectOverRect(&a, Cell(0, 5));
    // At 64 units per cell this spans about 31 million columns and as many rows, far too many to
    // fill one by one. The object must still be found at any point inside, and it comes after the
    // objects filed in ordinary cells, even though its rectangle begins far to their left.
    hash.SetObjectOverRect(&b, Rect::New(-1e9, 1e9, -1e9, 1e9));
    EXPECT_EQ(hash.GetObjectsNearPoint(InCell(3, 0)), (std::vector<Item*>{&c, &b}));
    EXPECT_EQ(hash.GetObjectsNearPoint(InCell(-9999, 7777)), std::vector<Item*>{&b});
    // A huge query still lists the filled cells in the order of the cell walk: column 0 before 3.
    EXPECT_EQ(hash.GetObjectsNearRect(Rect::New(-1e7, 1e7, -1e7, 1e7)), (std::vector<Item*>{&a, &c, &b}));

    // Going back to an ordinary rectangle must also end the object's presence everywhere else.
    hash.SetObjectOverRect(&b, Cell(9, 9));
    EXPECT_TRUE(hash.GetObjectsNearPoint(InCell(-9999, 7777)).empty());
}
