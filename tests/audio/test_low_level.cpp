// The sound library's small services: command-line switches, the linked lists and the debug text.
#include "audio/debugio.h"
#include "audio/ll_man.h"
#include "audio/user.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

TEST(User, SwitchesMatchWholeWordsInAnyCase) {
    std::vector<std::string> words = {"GAME", "-qvxver", "/Nosound", "-MAP", "e1m1.map", "/X", "-last"};
    // These pointers lead into the strings of words, so words must not change while the library
    // holds the list. The arguments are cleared at the end, before both go out of scope.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    USER_SetArguments(static_cast<int>(argv.size()), argv.data());
    struct Case {
        const char* name;
        int found;
        const char* text;
    };
    // The text is simply the next word, even when that is another switch, and null after the last
    // one. QVXVE and QVXVERX show that neither a shorter nor a longer name matches, and GAME has
    // no - or / before it.
    for (Case c : {Case{"QVXVER", 1, "/Nosound"}, Case{"QVXVERX", 0, nullptr}, Case{"QVXVE", 0, nullptr},
                   Case{"nosound", 1, "-MAP"}, Case{"map", 1, "e1m1.map"}, Case{"LAST", 1, nullptr},
                   Case{"GAME", 0, nullptr}, Case{"x", 1, "-last"}, Case{"", 0, nullptr}}) {
        EXPECT_EQ(USER_CheckParameter(c.name), c.found) << c.name;
        const char* text = USER_GetText(c.name);
        if (c.text)
            EXPECT_STREQ(text, c.text) << c.name;
        else
            EXPECT_EQ(text, nullptr) << c.name;
    }
    USER_SetArguments(0, nullptr);
    EXPECT_EQ(USER_CheckParameter("QVXVER"), 0);
}

// The list functions see a node only as bytes plus the offsets of its two links, so the links can
// follow other data, as they do here.
struct Node {
    int value;
    Node* next;
    Node* prev;
};
constexpr std::size_t next_at = offsetof(Node, next), prev_at = offsetof(Node, prev);

char* item(Node& n) {
    return reinterpret_cast<char*>(&n);
}

// The values from head to tail, checking each back link on the way.
std::vector<int> walk(Node* head, Node* tail) {
    std::vector<int> values;
    Node* prev = nullptr;
    for (Node* n = head; n; prev = n, n = n->next) {
        EXPECT_EQ(n->prev, prev) << n->value;
        values.push_back(n->value);
    }
    // The last node reached must be the tail; for an empty list both are null.
    EXPECT_EQ(prev, tail);
    return values;
}

TEST(LinkedList, AddAtEitherEndAndRemoveAnywhere) {
    Node a{1, nullptr, nullptr}, b{2, nullptr, nullptr}, c{3, nullptr, nullptr};
    Node *head = nullptr, *tail = nullptr;
    auto h = reinterpret_cast<char**>(&head);
    auto t = reinterpret_cast<char**>(&tail);
    LL_AddNode(item(b), h, t, next_at, prev_at);
    LL_AddNode(item(a), h, t, next_at, prev_at);
    LL_AddNode(item(c), t, h, prev_at, next_at); // swapped: appends
    EXPECT_EQ(walk(head, tail), (std::vector<int>{1, 2, 3}));

    struct Case {
        Node* remove;
        std::vector<int> left;
    };
    // The cases share one list and depend on this order: the middle of 1 2 3, then the head of 1
    // 3, then the only node left.
    for (const Case& k : {Case{&b, {1, 3}}, Case{&a, {3}}, Case{&c, {}}}) {
        LL_RemoveNode(item(*k.remove), h, t, next_at, prev_at);
        EXPECT_EQ(walk(head, tail), k.left);
        EXPECT_EQ(k.remove->next, nullptr);
        EXPECT_EQ(k.remove->prev, nullptr);
    }
    EXPECT_EQ(head, nullptr) << "removing the only node empties the list";
    EXPECT_EQ(tail, nullptr);
}

// The first row of the monochrome text screen, characters only.
std::string first_row(int length) {
    // One row is 80 cells of two bytes, character then attribute, so the characters lie at even
    // offsets and length must not pass 80.
    const std::uint8_t* text = pc::machine().memory().at(0xB0000, 160);
    std::string row;
    for (int i = 0; i < length; i++)
        row.push_back(static_cast<char>(text[2 * i]));
    return row;
}

TEST(DebugText, PrintfConversions) {
    struct Case {
        const char* fmt;
        int result;
        const char* shown;
    };
    // The result is the number of characters shown, 17 for the first format, or -1 when the format
    // ends in a bare %. Both %q and %c are dropped without output.
    const Case cases[] = {
        {"%d|%u|%x|%X|%s", 17, "-42|42|2A|FF|word"},
        {"100%%!", 4, "100!"},
        {"a%qb%c", 2, "ab"},
        {"end %", -1, "end "},
    };
    for (const Case& c : cases) {
        pc::reset_machine();
        DB_SetXY(0, 0);
        // Only the first format has arguments to read; the others are called with none.
        int result = c.fmt[0] == '%' ? DB_printf(c.fmt, -42, 42u, 42u, 255u, "word") : DB_printf(c.fmt);
        EXPECT_EQ(result, c.result) << c.fmt;
        EXPECT_EQ(first_row(static_cast<int>(std::string(c.shown).size())), c.shown) << c.fmt;
    }
}

} // namespace
