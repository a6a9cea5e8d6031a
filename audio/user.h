// Command-line switches of the sound library.
#pragma once

// The program's arguments, as the runtime's start-up hands them over (argv[0] is the program).
void USER_SetArguments(int argc, char** argv);

int USER_CheckParameter(const char* parameter);
char* USER_GetText(const char* parameter);
