/*
 * Links and unlinks records of any type through two pointer fields found by byte offset. Insertion
 * is at the head; a caller that swaps head with tail and next with prev appends instead. Nothing
 * here guards against interrupts.
 */
#include "audio/ll_man.h"

#include "audio/dpmi.h"

namespace {

char*& link(char* item, std::size_t offset) {
    return *reinterpret_cast<char**>(item + offset);
}

} // namespace

void LL_AddNode(char* item, char** head, char** tail, std::size_t next, std::size_t prev) {
    link(item, prev) = nullptr;
    link(item, next) = *head;
    if (*head)
        link(*head, prev) = item;
    else
        *tail = item;
    *head = item;
}

// The item must be in this list: a missing neighbour is taken to mean that it is the head or the
// tail.
void LL_RemoveNode(char* item, char** head, char** tail, std::size_t next, std::size_t prev) {
    char* after = link(item, next);
    char* before = link(item, prev);
    if (before)
        link(before, next) = after;
    else
        *head = after;
    if (after)
        link(after, prev) = before;
    else
        *tail = before;
    link(item, next) = nullptr;
    link(item, prev) = nullptr;
}

int LL_LockMemory() {
    if (DPMI_LockMemory(reinterpret_cast<const void*>(&LL_AddNode), 1) == DPMI_Ok &&
        DPMI_LockMemory(reinterpret_cast<const void*>(&LL_RemoveNode), 1) == DPMI_Ok)
        return 0;
    // Both are unlocked even if only one lock succeeded.
    LL_UnlockMemory();
    return -1;
}

void LL_UnlockMemory() {
    DPMI_UnlockMemory(reinterpret_cast<const void*>(&LL_AddNode), 1);
    DPMI_UnlockMemory(reinterpret_cast<const void*>(&LL_RemoveNode), 1);
}
