// Configuration scripts: sections of named entries held in memory, read from and written back to
// text files in the order their lines were read or added, comments included.
#pragma once

#include <cstdint>

// Handles therefore run from 0 to 19.
constexpr int MAXSCRIPTFILES = 20;
// Counts the terminator, so 127 characters of a name are kept.
constexpr int MAXSCRIPTFILENAME = 128;
constexpr int MAXSCRIPTSTRING = 80; // characters between the quotes of a string value
constexpr int MAXSCRIPTLINE = 125;  // characters of a written line before its CR LF
// Room for a full line of 125 characters with its CR LF and terminator, which takes 128.
constexpr int SCRIPTSAVEBUFFER = 160;

// Tells what a line's data points to: the comment's text, a ScriptSection or a ScriptEntry.
enum { linetype_comment, linetype_section, linetype_entry };

// One line of the file, linked into a ring whose head carries no text.
struct ScriptLine {
    std::int32_t type;
    // Owned by the line only when it is a comment; otherwise the section or entry belongs to its
    // own ring.
    void* data;
    ScriptLine* next;
    ScriptLine* prev;
};

// Name lookups in constant time, so that reading a file is linear in its entries.
struct ScriptSectionIndex;
struct ScriptEntryIndex;

// Name and value are separate allocations that belong to the entry. The head of each ring of
// entries has null for both.
struct ScriptEntry {
    char* name;
    char* value;
    ScriptEntry* next;
    ScriptEntry* prev;
};

struct ScriptSection {
    char* name;
    ScriptEntry* entries;
    // Where the next entry or comment of this section is inserted after. It must move with each
    // such insertion or later lines would come out in the wrong order.
    ScriptLine* lastline;
    ScriptEntryIndex* index;
    ScriptSection* next;
    ScriptSection* prev;
};

// The rings and the index describe the same contents, so a change to one has to be matched in the
// others.
struct ScriptFile {
    ScriptSection* sections;
    // The section that parsed entries and comments go to, null until the first header. The calls
    // that name a section do not depend on it.
    ScriptSection* currentsection;
    ScriptLine* lines;
    ScriptSectionIndex* index;
    char filename[MAXSCRIPTFILENAME];
};

extern ScriptFile* scriptfiles[MAXSCRIPTFILES];

std::int32_t SCRIPT_Init(const char* name);
std::int32_t SCRIPT_Load(const char* filename);
std::int32_t SCRIPT_Parse(const char* data, std::int32_t length, const char* name);
void SCRIPT_Save(std::int32_t scripthandle, const char* filename);
void SCRIPT_Free(std::int32_t scripthandle);
// A slot from here has no rings or index yet; SCRIPT_Init gives a script ready for use.
std::int32_t SCRIPT_New();
void SCRIPT_Delete(std::int32_t scripthandle);
bool SCRIPT_HandleValid(std::int32_t scripthandle);

void SCRIPT_AddSection(std::int32_t scripthandle, const char* sectionname);
inline void SCRIPT_PutSection(std::int32_t scripthandle, const char* sectionname) {
    SCRIPT_AddSection(scripthandle, sectionname);
}
ScriptSection* SCRIPT_SectionExists(std::int32_t scripthandle, const char* sectionname);
// The section must not be null, so a result of SCRIPT_SectionExists needs checking first.
ScriptEntry* SCRIPT_EntryExists(ScriptSection* section, const char* entryname);
std::int32_t SCRIPT_NumberSections(std::int32_t scripthandle);
const char* SCRIPT_Section(std::int32_t scripthandle, std::int32_t which);
std::int32_t SCRIPT_NumberEntries(std::int32_t scripthandle, const char* sectionname);
const char* SCRIPT_Entry(std::int32_t scripthandle, const char* sectionname, std::int32_t which);
void SCRIPT_AddEntry(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                     const char* value);
// Stores the text without adding quotes, so a value meant for SCRIPT_GetString must bring its own.
inline void SCRIPT_PutRaw(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                          const char* raw) {
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, raw);
}
void SCRIPT_AddLine(ScriptLine* lines, std::int32_t type, void* data);

const char* SCRIPT_GetRaw(std::int32_t scripthandle, const char* sectionname, const char* entryname);
// dest needs MAXSCRIPTSTRING + 1 bytes, and so does each of the two in SCRIPT_GetDoubleString.
void SCRIPT_GetString(std::int32_t scripthandle, const char* sectionname, const char* entryname, char* dest);
void SCRIPT_GetDoubleString(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                            char* dest1, char* dest2);
// The result tells whether the entry asks for the default, not whether a number was found.
bool SCRIPT_GetNumber(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      std::int32_t* number);
void SCRIPT_GetBoolean(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                       std::int32_t* boole);
void SCRIPT_GetDouble(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      double* number);

void SCRIPT_PutString(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      const char* string);
void SCRIPT_PutDoubleString(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                            const char* string1, const char* string2);
// With defaultvalue set, "~" is written and number is ignored.
void SCRIPT_PutNumber(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      std::int32_t number, bool hexadecimal, bool defaultvalue);
void SCRIPT_PutBoolean(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                       std::int32_t boole);
void SCRIPT_PutDouble(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      double number, bool defaultvalue);
void SCRIPT_PutComment(std::int32_t scripthandle, const char* sectionname, const char* comment);
void SCRIPT_PutEOL(std::int32_t scripthandle, const char* sectionname);
void SCRIPT_PutMultiComment(std::int32_t scripthandle, const char* sectionname, const char* comment, ...);
