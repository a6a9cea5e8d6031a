// Doubly linked lists of any record: the caller names the byte offsets of the two link fields.
#pragma once

#include <cstddef>

void LL_AddNode(char* item, char** head, char** tail, std::size_t next, std::size_t prev);
void LL_RemoveNode(char* item, char** head, char** tail, std::size_t next, std::size_t prev);
int LL_LockMemory();
void LL_UnlockMemory();
