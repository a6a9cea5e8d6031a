// Distances, angles, number parsing, byte order, heap sort and the command-line search.
#include "tests/utility/utility_test.h"
#include "utility/mathutil.h"
#include "utility/util_lib.h"

#include <vector>

using utility_test::fatal_text;

// Each test runs a table of inputs through one helper and compares exact results, including the
// errors of the approximations, so a more accurate formula would fail here too. The helpers keep
// no state between calls except for CheckParm, which reads the global _argc and _argv, and the
// memory functions, which hand blocks back and forth.
TEST(MathUtil, DistancesAndAngles) {
    struct Case {
        std::int32_t x, y, z, d2, d3;
    };
    // The distances are estimates. For 1000, 1000, 0 the true length is about 1414, but the 2D
    // result is 1360 and the 3D result 1313, so the two differ even when z is 0.
    const Case cases[] = {
        {3, 4, 0, 5, 4},
        {100, 0, 0, 100, 94},
        {-7, 0, 0, 7, 7},
        {0, -9, 0, 9, 9},
        {0, 0, 0, 0, 0},
        {1000, 0, 0, 1000, 938},
        {1000, 1000, 0, 1360, 1313},
        {-300, 400, 1200, 504, 1387},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindDistance2D(c.x, c.y), c.d2) << c.x << "," << c.y;
        EXPECT_EQ(FindDistance3D(c.x, c.y, c.z), c.d3) << c.x << "," << c.y << "," << c.z;
    }
    // Large coordinates come out within the rounding of the squares (the true length is 5000000).
    EXPECT_EQ(FindDistance3D_HP(3000000, 4000000, 0), 4999968);
    EXPECT_EQ(FindDistance3D_HP(0, 0, -1200000), 1200000);
    EXPECT_EQ(FindDistance3D_HP(0, 0, 0), 0);

    struct Angle {
        std::int32_t dx, dy, angle;
    };
    // A full circle is 2048 steps and a quarter is 512. Within an eighth of the circle the angle
    // follows the ratio of the sides in a straight line: 2, 1 gives 256 * 1 / 2 = 128, where the
    // true angle is about 151.
    const Angle angles[] = {{1, 0, 0},   {0, 1, 512},     {-1, 0, 1024},  {0, -1, 1536},
                            {1, 1, 256}, {-1, 1, 768},    {-1, -1, 1280}, {1, -1, 1792},
                            {0, 0, 0},   {100, -1, 2045}, {1000, 1, 0},   {2, 1, 128}};
    for (const Angle& a : angles)
        EXPECT_EQ(ArcTangentAppx(a.dx, a.dy), a.angle) << a.dx << "," << a.dy;
}

TEST(UtilLib, ParseNumbers) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Only "$" and a lower-case "0x" mark hex. "0X1F" is read as decimal and stops at the X,
    // giving 0, and eight F digits fill all 32 bits, giving -1.
    const Case cases[] = {{"$1F", 31},  {"0x1F", 31},  {"31", 31},  {"0x", 0},        {"$ff", 255},
                          {"-12", -12}, {"12abc", 12}, {"0X1F", 0}, {"$FFFFFFFF", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseNum(c.text), c.value) << c.text;
    EXPECT_EQ(ParseHex(""), 0);
    EXPECT_EQ(fatal_text([] { ParseHex("1G"); }), "Bad hex number: 1G");
    // Decimal text may end in other characters, but in hex even a trailing space is fatal. The "$"
    // is already skipped when the message is made.
    EXPECT_EQ(fatal_text([] { ParseNum("$12 "); }), "Bad hex number: 12 ");
}

TEST(UtilLib, ByteOrder) {
    EXPECT_EQ(MotoShort(0x1234), 0x3412);
    EXPECT_EQ(static_cast<std::uint32_t>(MotoLong(0x12345678)), 0x78563412u);
    // The top bit is set here, so the value is negative as a 16-bit number, and its sign must not
    // spread into the swapped bytes.
    EXPECT_EQ(static_cast<std::uint16_t>(MotoShort(static_cast<std::int16_t>(0x80FF))), 0xFF80);
    EXPECT_EQ(IntelLong(0x12345678), 0x12345678);
    EXPECT_EQ(IntelShort(0x1234), 0x1234);
}

namespace {
// HeapSort knows its elements only as blocks of a given size, so this function and SwapInts cast
// them back to int. The sign of the difference gives the order.
std::int32_t CompareInts(char* a, char* b) {
    return *reinterpret_cast<int*>(a) - *reinterpret_cast<int*>(b);
}
void SwapInts(char* a, char* b) {
    std::swap(*reinterpret_cast<int*>(a), *reinterpret_cast<int*>(b));
}
} // namespace

TEST(UtilLib, HeapSortOrdersAscending) {
    // The inputs cover no elements, one element, even and odd counts, and a repeated value.
    const std::vector<std::vector<int>> inputs = {
        {}, {5}, {2, 1}, {3, 1, 2}, {9, 4, 7, 1, 8, 2, 2, 6, 0, 5, 3}};
    for (std::vector<int> v : inputs) {
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        HeapSort(reinterpret_cast<char*>(v.data()), static_cast<std::int32_t>(v.size()), sizeof(int),
                 CompareInts, SwapInts);
        EXPECT_EQ(v, expected);
    }
}

TEST(UtilLib, CheckParmMatchesFirstWordIgnoringCase) {
    // Leading marks are skipped and the word ends at the next mark, so "-map/e1" counts as map and
    // never as e1. The first match wins, which makes map 2 and not 5.
    char prog[] = "qxmd", a1[] = "-NOSOUND", a2[] = "/map", a3[] = "level", a4[] = "\\\\setup-x",
         a5[] = "-map/e1";
    char* argv[] = {prog, a1, a2, a3, a4, a5};
    _argc = 6;
    _argv = argv;
    struct Case {
        const char* name;
        std::int32_t index;
    };
    // The program name at index 0 is not searched, so 0 can mean not found. A word must match in
    // full, so nosoun finds nothing.
    const Case cases[] = {{"nosound", 1}, {"map", 2},    {"level", 3}, {"setup", 4},
                          {"qxmd", 0},    {"nosoun", 0}, {"e1", 0},    {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckParm(c.name), c.index) << c.name;
    // argv is a local array, so the globals must not keep pointing to it after the test.
    _argc = 0;
    _argv = nullptr;
}

TEST(UtilLib, SafeFreeOfNothingIsFatal) {
    EXPECT_EQ(fatal_text([] { SafeFree(nullptr); }), "SafeFree : Tried to free a freed pointer\n");
    EXPECT_EQ(fatal_text([] { SafeMalloc(-1); }), "SafeMalloc failure for 4294967295 bytes");
    void* block = SafeMalloc(10);
    // The block may move when it grows, so its pointer is passed by address and updated.
    SafeRealloc(&block, 4000);
    EXPECT_GE(SafeMallocSize(block), 4000);
    SafeFree(block);
}
