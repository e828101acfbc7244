#include "common/TBSTree.h"
#include "common/TLinkedList.h"
#include "common/TStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlets;

namespace {

std::vector<std::string> Walk(TBSTree<int>& tree) {
    std::vector<std::string> keys;
    tree.ForEach([&](const std::string& key, int& payload) {
        keys.push_back(key + "=" + std::to_string(payload));
        return true;
    });
    return keys;
}

void InsertAll(TBSTree<int>& tree, const std::vector<std::string>& keys) {
    int payload = 0;
    for (const std::string& key : keys) {
        tree.Insert(key, payload++);
    }
}

} // namespace

TEST(TBSTree, WalksInByteOrderWithEqualKeysInInsertionOrder) {
    TBSTree<int> tree;
    InsertAll(tree, {"5", "10", "2", "5", "\xE9", "A"});
    EXPECT_EQ(tree.Count(), 6);
    // Byte order: "10" < "2" < "5" < "A" < "\xE9"; the second "5" went right.
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"10=1", "2=2", "5=0", "5=3", "A=5", "\xE9=4"}));
}

TEST(TBSTree, ForEachReturnsThePayloadWhereTheWalkStopped) {
    TBSTree<int> tree;
    InsertAll(tree, {"m", "c", "x", "a"});
    int visited = 0;
    int* stop = tree.ForEach([&](const std::string& key, int&) {
        ++visited;
        return key != "m";
    });
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(*stop, 0);
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(tree.ForEach([](const std::string&, int&) { return true; }), nullptr);
}

TEST(TBSTree, RemovingNodesKeepsTheOrder) {
    //            m
    //        f       t
    //      c   j   p   w
    //     a   h k
    const std::vector<std::string> keys = {"m", "f", "t", "c", "j", "p", "w", "a", "h", "k"};
    struct Case {
        const char* remove;
        bool found;
    };
    const std::vector<Case> cases = {
        {"f", true}, // inner node with two children: takes "c" from its left subtree
        {"m", true}, // the root
        {"c", true}, // one child
        {"k", true}, // a leaf
        {"zz", false},
    };
    for (const Case& c : cases) {
        TBSTree<int> tree;
        InsertAll(tree, keys);
        EXPECT_EQ(tree.Remove(c.remove), c.found) << c.remove;
        std::vector<std::string> want;
        int payload = 0;
        std::vector<std::pair<std::string, int>> sorted;
        for (const std::string& key : keys) {
            if (!(c.found && key == c.remove)) {
                sorted.emplace_back(key, payload);
            }
            ++payload;
        }
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [key, p] : sorted) {
            want.push_back(key + "=" + std::to_string(p));
        }
        EXPECT_EQ(Walk(tree), want) << "after removing " << c.remove;
        EXPECT_EQ(tree.Count(), int(want.size()));
    }
}

TEST(TBSTree, RemovesEveryNodeInAnyOrder) {
    TBSTree<int> tree;
    const std::vector<std::string> keys = {"d", "b", "f", "a", "c", "e", "g", "b"};
    InsertAll(tree, keys);
    for (const char* key : {"d", "b", "b", "f", "a", "g", "c", "e"}) {
        EXPECT_TRUE(tree.Remove(key)) << key;
    }
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_TRUE(Walk(tree).empty());
    EXPECT_FALSE(tree.Remove("d"));
}

TEST(TBSTree, ClearEmptiesTheTree) {
    TBSTree<int> tree;
    InsertAll(tree, {"b", "a", "c"});
    tree.Clear();
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_TRUE(Walk(tree).empty());
    tree.Insert("z", 1);
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"z=1"}));
}

TEST(TLinkedList, RemoveTakesTheFirstMatchingNode) {
    TLinkedList<int> list;
    EXPECT_TRUE(list.IsEmpty());
    for (int v : {1, 2, 3, 2}) {
        list.Append(v);
    }
    EXPECT_TRUE(list.Remove(2));
    EXPECT_FALSE(list.Remove(9));
    std::vector<int> left;
    list.ForEach([&](int v) { left.push_back(v); });
    EXPECT_EQ(left, (std::vector<int>{1, 3, 2}));

    EXPECT_TRUE(list.Remove(2)); // the tail
    list.Append(4);
    left.clear();
    list.ForEach([&](int v) { left.push_back(v); });
    EXPECT_EQ(left, (std::vector<int>{1, 3, 4}));
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
}

TEST(TStack, PopsInReverseAndZeroWhenEmpty) {
    TStack<> stack;
    EXPECT_EQ(stack.Pop(), 0);
    stack.Push(1);
    stack.Push(2);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 1);
    EXPECT_EQ(stack.Pop(), 0);
    EXPECT_TRUE(stack.IsEmpty());
}
