// Hooking a hardware interrupt above IRQ 7 (vectors 0x70 and up).
#pragma once

int IRQ_SetVector(int vector, void (*function)());
int IRQ_RestoreVector(int vector);
