// Debug text on the monochrome display (rows 0..23; the text scrolls at row 24).
#pragma once

void DB_SetXY(int x, int y);
int DB_PutChar(char ch);
int DB_PrintString(const char* string);
int DB_PrintNum(int number);
int DB_PrintUnsigned(unsigned long number, int radix);
int DB_printf(const char* fmt, ...);
