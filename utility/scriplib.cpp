/*
 * Keeps scripts in numbered slots, each as three linked views of the same data: a ring of
 * sections, a ring of entries in each section, and one ring of lines that fixes the order of the
 * written file. Parsing and the Put calls both end in UseSection, PutEntry and AddComment, which
 * cut text to what a line can hold and update rings and indexes together. The Get calls go through
 * the indexes and leave the caller's variable alone when an entry is missing. A handle comes from
 * SCRIPT_Init, SCRIPT_Load or SCRIPT_Parse and ends with SCRIPT_Free.
 */
#include "utility/scriplib.h"

#include "utility/file_lib.h"
#include "utility/tokenlib.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

// Keyed by the name in lower case, as names match without regard to case. Only looked up, never
// walked: the order of a file is its lines'.
struct ScriptSectionIndex {
    // The pointers are borrowed: the sections belong to the ring in ScriptFile and are freed from
    // there.
    std::unordered_map<std::string, ScriptSection*> byname;
};
struct ScriptEntryIndex {
    std::unordered_map<std::string, ScriptEntry*> byname;
};

// The handle is the position in this array, and a null pointer marks a free slot.
ScriptFile* scriptfiles[MAXSCRIPTFILES];

namespace {

// Folds only A to Z, whatever the locale, so "Video" and "VIDEO" share the key "video" while other
// bytes must match exactly. Both storing and looking up must go through here.
std::string Key(const char* name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

template <typename T> T* Lookup(const std::unordered_map<std::string, T*>& byname, const char* name) {
    auto found = byname.find(Key(name));
    return found == byname.end() ? nullptr : found->second;
}

// The terminator is not a blank, so the loops that skip blanks stop at the end of the text. The
// unsigned cast keeps bytes above 127 from counting as blanks where char is signed.
bool IsBlank(char c) {
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < ' ';
}

// The source need not end at length, as the terminator is added here. The copy belongs to the
// caller and is released with SafeFree.
char* CopyText(const char* text, std::size_t length) {
    char* copy = static_cast<char*>(SafeMalloc(static_cast<std::int32_t>(length + 1)));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Counts up to the terminator, the limit or the first character that stop accepts, whichever comes
// first. The result never exceeds limit, which is what lets callers copy into fixed buffers.
std::size_t LengthUntil(const char* text, bool (*stop)(char), std::size_t limit) {
    std::size_t n = 0;
    while (text[n] && n < limit && !stop(text[n]))
        ++n;
    return n;
}

// What a written line may hold so that the reader takes it back unchanged: a section name stops at
// its "]" or a line break, an entry name at a blank or "=", a value or comment at a control
// character; a value starts after blanks; and the whole line stays within MAXSCRIPTLINE.
bool EndsSectionName(char c) {
    return c == ']' || c == '\n';
}
bool EndsEntryName(char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '=';
}
bool EndsValue(char c) {
    return IsControl(c);
}

// Callers use the returned pointer at once, so this relies on Error not coming back.
ScriptFile* ValidScript(std::int32_t scripthandle, const char* message) {
    if (!SCRIPT_HandleValid(scripthandle)) Error("%s", message);
    return scriptfiles[scripthandle];
}

// The new line is linked to itself, which makes it a valid empty ring. SCRIPT_Init uses one as the
// head of a file's lines; elsewhere InsertLineAfter sets the links anew.
ScriptLine* NewLine(std::int32_t type, void* data) {
    auto* line = static_cast<ScriptLine*>(SafeMalloc(sizeof(ScriptLine)));
    *line = ScriptLine{type, data, line, line};
    return line;
}

// at->next is changed last because the step before still needs it to reach the old neighbour.
// Given the head's prev, this appends at the end of the file. It does not move a section's
// lastline, so callers that add to a section must do that themselves.
void InsertLineAfter(ScriptLine* at, ScriptLine* line) {
    line->prev = at;
    line->next = at->next;
    at->next->prev = line;
    at->next = line;
}

// Finds or creates the section, which becomes current.
ScriptSection* UseSection(ScriptFile* sf, const char* sectionname) {
    // The two brackets take 2 of the 125 characters of a line, which leaves 123 for the name.
    std::size_t length = LengthUntil(sectionname, EndsSectionName, MAXSCRIPTLINE - 2);
    char name[MAXSCRIPTLINE];
    std::memcpy(name, sectionname, length);
    name[length] = '\0';
    // A repeated header reopens the first section of that name, keeping its first spelling.
    // Entries that follow the second header are therefore placed after the lines of the first, and
    // the file is saved with the two merged.
    if (ScriptSection* s = Lookup(sf->index->byname, name)) {
        sf->currentsection = s;
        return s;
    }
    // The index is made with new because its map needs a constructor, while the plain structs come
    // from SafeMalloc. SCRIPT_Free must release each in the matching way.
    auto* section = static_cast<ScriptSection*>(SafeMalloc(sizeof(ScriptSection)));
    auto* entries = static_cast<ScriptEntry*>(SafeMalloc(sizeof(ScriptEntry)));
    *entries = ScriptEntry{nullptr, nullptr, entries, entries};
    *section = ScriptSection{CopyText(name, length), entries,      nullptr,
                             new ScriptEntryIndex,   sf->sections, sf->sections->prev};
    sf->index->byname.emplace(Key(name), section);
    sf->sections->prev->next = section;
    sf->sections->prev = section;
    // Set after the section exists because the header line points back to it. Until something is
    // added, the header is itself the last line, so the first entry lands directly below it.
    section->lastline = NewLine(linetype_section, section);
    InsertLineAfter(sf->lines->prev, section->lastline);
    sf->currentsection = section;
    return section;
}

// The leading ";" is added on saving, so the text may have 124 characters. It ends at the first
// control character, a line break included, and so can never spill into a second line.
void AddComment(ScriptSection* section, const char* text) {
    std::size_t length = LengthUntil(text, EndsValue, MAXSCRIPTLINE - 1);
    ScriptLine* line = NewLine(linetype_comment, CopyText(text, length));
    InsertLineAfter(section->lastline, line);
    section->lastline = line;
}

// Adds the entry or, when the name is already there, replaces its value. An existing entry keeps
// its line and its first spelling, so setting a value does not reorder the file.
void PutEntry(ScriptSection* section, const char* entryname, const char* value) {
    if (entryname[0] == '[' || entryname[0] == ';')
        Error("SCRIPT_AddEntry: entry name %s would read back as another kind of line\n", entryname);
    // Reserves 3 characters for the " = " that SCRIPT_Save writes, so a name has at most 122. The
    // value gets what remains: after a name of 5 characters that is 125 - 3 - 5 = 117.
    std::size_t namelength = LengthUntil(entryname, EndsEntryName, MAXSCRIPTLINE - 3);
    char name[MAXSCRIPTLINE];
    std::memcpy(name, entryname, namelength);
    name[namelength] = '\0';
    // The reader drops blanks before a value, so they are dropped here too and memory agrees with
    // the file.
    while (IsBlank(*value))
        ++value;
    std::size_t valuelength = LengthUntil(value, EndsValue, MAXSCRIPTLINE - 3 - namelength);
    // One lookup both finds and reserves the slot. A new slot holds null until the entry is stored
    // in it below, and nothing may read the index in between.
    auto [slot, added] = section->index->byname.try_emplace(Key(name), nullptr);
    if (!added) {
        SafeFree(slot->second->value);
        slot->second->value = CopyText(value, valuelength);
        return;
    }
    auto* entry = static_cast<ScriptEntry*>(SafeMalloc(sizeof(ScriptEntry)));
    slot->second = entry;
    *entry = ScriptEntry{CopyText(name, namelength), CopyText(value, valuelength), section->entries,
                         section->entries->prev};
    section->entries->prev->next = entry;
    section->entries->prev = entry;
    ScriptLine* line = NewLine(linetype_entry, entry);
    // Goes after the section's last line rather than at the end of the file, as other sections may
    // follow this one.
    InsertLineAfter(section->lastline, line);
    section->lastline = line;
}

// Takes the text between the brackets and ignores what follows the first "]". The text is cut in
// place, so it must be writable.
void DecodeSectionLine(ScriptFile* sf, char* text) {
    char* close = std::strchr(text + 1, ']');
    if (!close) {
        // Ends the text at its first control character so that the message shows only the faulty
        // line.
        text[1 + LengthUntil(text + 1, EndsValue, MAXTOKEN)] = '\0';
        Error("No matching bracket found for section %s in file %s\n", text + 1, sf->filename);
    }
    *close = '\0';
    UseSection(sf, text + 1);
}

// Splits the line in place. From "Width  =  320" the name ends before the first blank, the blanks
// around "=" are skipped, and the value starts at "3". Blanks inside or after the value are kept,
// but a tab or other control character ends it.
void DecodeEntryLine(ScriptFile* sf, char* text) {
    char* at = text + LengthUntil(text, EndsEntryName, MAXTOKEN);
    char* nameend = at;
    while (IsBlank(*at))
        ++at;
    // Checked before the name is ended: in "Width=320" nameend is the "=" itself, and writing the
    // terminator first would destroy it. A name of two words stops here as well, since its second
    // word stands where "=" is expected.
    if (*at != '=')
        Error("No entry separator found for %s in %s\n", sf->currentsection ? sf->currentsection->name : "",
              sf->filename);
    *nameend = '\0';
    ++at;
    while (IsBlank(*at))
        ++at;
    at[LengthUntil(at, EndsValue, MAXTOKEN)] = '\0';
    if (sf->currentsection) // an entry before the first section has nowhere to go
        PutEntry(sf->currentsection, text, at);
}

// A comment before the first section stays at the head of the file.
void DecodeComment(ScriptFile* sf, const char* text) {
    if (sf->currentsection) {
        AddComment(sf->currentsection, text);
        return;
    }
    // With no section yet there is no lastline to move, so the comment is simply appended to the
    // ring of lines.
    std::size_t length = LengthUntil(text, EndsValue, MAXSCRIPTLINE - 1);
    InsertLineAfter(sf->lines->prev, NewLine(linetype_comment, CopyText(text, length)));
}

// The first character alone decides the kind of line, which is why PutEntry refuses names that
// begin with "[" or ";". The ";" is left out of a stored comment because SCRIPT_Save writes it
// again.
void DecodeLine(ScriptFile* sf, char* text) {
    if (text[0] == '[')
        DecodeSectionLine(sf, text);
    else if (text[0] == ';')
        DecodeComment(sf, text + 1);
    else
        DecodeEntryLine(sf, text);
}

// The value of an entry, or none when its section or the entry is missing.
const char* FindValue(std::int32_t scripthandle, const char* sectionname, const char* entryname) {
    ScriptSection* section = SCRIPT_SectionExists(scripthandle, sectionname);
    ScriptEntry* entry = section ? SCRIPT_EntryExists(section, entryname) : nullptr;
    return entry ? entry->value : nullptr;
}

// Copies the quoted text starting at `open` (a double quote) into dest; returns its closing quote
// or none when it does not close within MAXSCRIPTSTRING characters.
const char* CopyQuoted(const char* open, char* dest) {
    // A quoted text has no escape, so the first quote after the opening one ends it. On success
    // dest receives up to 80 characters and a terminator and so needs 81 bytes; on failure it is
    // not touched.
    const char* close = std::strchr(open + 1, '"');
    if (!close || close - (open + 1) > MAXSCRIPTSTRING) return nullptr;
    std::size_t n = static_cast<std::size_t>(close - (open + 1));
    std::memcpy(dest, open + 1, n);
    dest[n] = '\0';
    return close;
}

} // namespace

// The range is tested first so that the array is read only with an index inside it.
bool SCRIPT_HandleValid(std::int32_t scripthandle) {
    return scripthandle >= 0 && scripthandle < MAXSCRIPTFILES && scriptfiles[scripthandle];
}

// Takes the lowest free slot and sets none of the fields of the new ScriptFile. SCRIPT_Init must
// fill them before other calls use the handle.
std::int32_t SCRIPT_New() {
    for (std::int32_t i = 0; i < MAXSCRIPTFILES; ++i) {
        if (!scriptfiles[i]) {
            scriptfiles[i] = static_cast<ScriptFile*>(SafeMalloc(sizeof(ScriptFile)));
            return i;
        }
    }
    Error("SCRIPT_New: No free script file slots available\n");
}

// Releases only the ScriptFile itself and frees the slot. Sections, entries and lines have to be
// gone already, which is why SCRIPT_Free calls this last.
void SCRIPT_Delete(std::int32_t scripthandle) {
    ValidScript(scripthandle, "SCRIPT_Delete not a valid scripthandle\n");
    SafeFree(scriptfiles[scripthandle]);
    scriptfiles[scripthandle] = nullptr;
}

std::int32_t SCRIPT_Init(const char* name) {
    std::int32_t handle = SCRIPT_New();
    ScriptFile* sf = scriptfiles[handle];
    // An empty head closes the ring of sections, so adding and removing need no special case for
    // the first or last. Its name and entries are null, and walks must stop before it.
    auto* sections = static_cast<ScriptSection*>(SafeMalloc(sizeof(ScriptSection)));
    *sections = ScriptSection{nullptr, nullptr, nullptr, nullptr, sections, sections};
    sf->sections = sections;
    sf->index = new ScriptSectionIndex;
    sf->currentsection = nullptr;
    sf->lines = NewLine(linetype_comment, nullptr);
    std::strncpy(sf->filename, name, MAXSCRIPTFILENAME - 1);
    // strncpy adds no terminator when the name fills the space, so names are cut to 127 characters
    // here.
    sf->filename[MAXSCRIPTFILENAME - 1] = '\0';
    return handle;
}

// Takes the first element off each ring until only the head is left. Pointers handed out earlier,
// such as names and values, are dead after this.
void SCRIPT_Free(std::int32_t scripthandle) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_Free not a valid scripthandle\n");
    while (sf->sections->next != sf->sections) {
        ScriptSection* s = sf->sections->next;
        while (s->entries->next != s->entries) {
            ScriptEntry* e = s->entries->next;
            e->prev->next = e->next;
            e->next->prev = e->prev;
            SafeFree(e->name);
            SafeFree(e->value);
            SafeFree(e);
        }
        SafeFree(s->entries);
        SafeFree(s->name);
        delete s->index;
        s->prev->next = s->next;
        s->next->prev = s->prev;
        SafeFree(s);
    }
    while (sf->lines->next != sf->lines) {
        ScriptLine* line = sf->lines->next;
        line->prev->next = line->next;
        line->next->prev = line->prev;
        // Section and entry lines point at structs the loop above has already freed, so only a
        // comment's text is released here. The type can still be read, as it is stored in the line
        // itself.
        if (line->type == linetype_comment) SafeFree(line->data);
        SafeFree(line);
    }
    SafeFree(sf->lines);
    SafeFree(sf->sections);
    delete sf->index;
    SCRIPT_Delete(scripthandle);
}

// Builds a script from text in memory, one raw line at a time. The script keeps its own copies of
// all names, values and comments, so neither the tokens nor data are needed afterwards.
std::int32_t SCRIPT_Parse(const char* data, std::int32_t length, const char* name) {
    std::int32_t tokenhandle = TOKEN_Parse(data, length, name);
    std::int32_t scripthandle = SCRIPT_Init(name);
    ScriptFile* sf = scriptfiles[scripthandle];
    TOKEN_Reset(tokenhandle);
    while (TOKEN_CommentAvailable(tokenhandle, true)) {
        TOKEN_GetRaw(tokenhandle);
        // The decoders write terminators into token, so its contents are used up by this call.
        DecodeLine(sf, token);
    }
    TOKEN_Free(tokenhandle);
    return scripthandle;
}

std::int32_t SCRIPT_Load(const char* filename) {
    // A missing file gives an empty script under that name, which can be filled and saved like any
    // other.
    if (!SafeFileExists(filename)) return SCRIPT_Init(filename);
    void* image;
    std::int32_t length = LoadFile(filename, &image);
    std::unique_ptr<void, void (*)(void*)> freed(image, SafeFree); // on a refused file too
    return SCRIPT_Parse(static_cast<const char*>(image), length, filename);
}

// The whole file is made in memory and written at once, so that a failed write leaves the old file.
void SCRIPT_Save(std::int32_t scripthandle, const char* filename) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_Save not a valid scripthandle\n");
    std::string image;
    // The walk starts after the head, which holds no text. Section and entry lines point at the
    // live structs, so values changed since loading are written at their old places.
    for (ScriptLine* line = sf->lines->next; line != sf->lines; line = line->next) {
        char buffer[SCRIPTSAVEBUFFER];
        int n;
        if (line->type == linetype_comment)
            n = std::snprintf(buffer, sizeof buffer, ";%s\r\n", static_cast<const char*>(line->data));
        else if (line->type == linetype_section)
            n = std::snprintf(buffer, sizeof buffer, "[%s]\r\n",
                              static_cast<ScriptSection*>(line->data)->name);
        else {
            auto* entry = static_cast<ScriptEntry*>(line->data);
            n = std::snprintf(buffer, sizeof buffer, "%s = %s\r\n", entry->name, entry->value);
        }
        // snprintf returns the length the whole text would have had, which may exceed the buffer.
        // The smaller figure keeps append within the characters really there.
        image.append(buffer, static_cast<std::size_t>(std::min<int>(n, SCRIPTSAVEBUFFER - 1)));
    }
    SaveFile(filename, image.data(), static_cast<std::int32_t>(image.size()));
}

// The section also becomes current, whether it was just made or already existed.
void SCRIPT_AddSection(std::int32_t scripthandle, const char* sectionname) {
    UseSection(ValidScript(scripthandle, "SCRIPT_AddSection not a valid scripthandle\n"), sectionname);
}

// Gives null when there is no such section. The name is looked up whole, without the cutting that
// UseSection does, and the current section stays as it was.
ScriptSection* SCRIPT_SectionExists(std::int32_t scripthandle, const char* sectionname) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_SectionExists not a valid scripthandle\n");
    return Lookup(sf->index->byname, sectionname);
}

ScriptEntry* SCRIPT_EntryExists(ScriptSection* section, const char* entryname) {
    return Lookup(section->index->byname, entryname);
}

// Counts by walking the ring, so the cost grows with the number of sections.
std::int32_t SCRIPT_NumberSections(std::int32_t scripthandle) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_NumberSections not a valid scripthandle\n");
    std::int32_t count = 0;
    for (ScriptSection* s = sf->sections->next; s != sf->sections; s = s->next)
        ++count;
    return count;
}

// Numbers start at 0 and follow the order in which sections were first added. The returned name
// still belongs to the script.
const char* SCRIPT_Section(std::int32_t scripthandle, std::int32_t which) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_Section not a valid scripthandle\n");
    std::int32_t count = SCRIPT_NumberSections(scripthandle);
    if (which < 0 || which >= count)
        Error("There are only %ld sections, section %ld could not be found\n", static_cast<long>(count),
              static_cast<long>(which));
    ScriptSection* s = sf->sections->next;
    // With which at 2 this steps twice from the first section. The check above keeps the walk from
    // reaching the head, whose name is null.
    while (which--)
        s = s->next;
    return s->name;
}

// A missing section counts as having no entries and is not an error.
std::int32_t SCRIPT_NumberEntries(std::int32_t scripthandle, const char* sectionname) {
    ValidScript(scripthandle, "SCRIPT_NumberEntries not a valid scripthandle\n");
    ScriptSection* section = SCRIPT_SectionExists(scripthandle, sectionname);
    std::int32_t count = 0;
    if (section)
        for (ScriptEntry* e = section->entries->next; e != section->entries; e = e->next)
            ++count;
    return count;
}

const char* SCRIPT_Entry(std::int32_t scripthandle, const char* sectionname, std::int32_t which) {
    ValidScript(scripthandle, "SCRIPT_Entry not a valid scripthandle\n");
    ScriptSection* section = SCRIPT_SectionExists(scripthandle, sectionname);
    std::int32_t count = SCRIPT_NumberEntries(scripthandle, sectionname);
    // When the section is missing the count is 0, so every number is refused here before the null
    // section would be used below.
    if (which < 0 || which >= count)
        Error("There are only %ld entries in section %s, entry %ld could not be found\n",
              static_cast<long>(count), sectionname, static_cast<long>(which));
    ScriptEntry* e = section->entries->next;
    while (which--)
        e = e->next;
    return e->name;
}

void SCRIPT_AddEntry(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                     const char* value) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_AddEntry not a valid scripthandle\n");
    ScriptSection* section = SCRIPT_SectionExists(scripthandle, sectionname);
    // When the name as given is not found, UseSection cuts it to what a line can hold and looks
    // again before creating a section.
    PutEntry(section ? section : UseSection(sf, sectionname), entryname, value);
}

// Expects the head of a ring of lines and appends at its end without touching any section's
// lastline. SCRIPT_Free releases the data of comment lines with SafeFree, so such data must be
// allocated to match.
void SCRIPT_AddLine(ScriptLine* lines, std::int32_t type, void* data) {
    InsertLineAfter(lines->prev, NewLine(type, data));
}

// Returns the stored text itself, quotes included, or null when there is none. The pointer is good
// only until the entry is set again or the script is freed.
const char* SCRIPT_GetRaw(std::int32_t scripthandle, const char* sectionname, const char* entryname) {
    ValidScript(scripthandle, "SCRIPT_GetRaw not a valid scripthandle\n");
    return FindValue(scripthandle, sectionname, entryname);
}

void SCRIPT_GetString(std::int32_t scripthandle, const char* sectionname, const char* entryname, char* dest) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_GetString not a valid scripthandle\n");
    const char* value = FindValue(scripthandle, sectionname, entryname);
    // dest is left alone when the entry is missing, so a caller can put a default there first.
    if (!value) return;
    if (value[0] != '"') Error("SCRIPT_GetString: no %c found for %s in %s\n", '"', entryname, sf->filename);
    if (!CopyQuoted(value, dest)) Error("SCRIPT_GetString: no %c found at end of string %s", '"', value + 1);
}

void SCRIPT_GetDoubleString(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                            char* dest1, char* dest2) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_GetDoubleString not a valid scripthandle\n");
    const char* value = FindValue(scripthandle, sectionname, entryname);
    if (!value) return;
    if (value[0] != '"')
        Error("SCRIPT_GetDoubleString: no %c found for %s in %s\n", '"', entryname, sf->filename);
    const char* close = CopyQuoted(value, dest1);
    if (!close) Error("SCRIPT_GetDoubleString: no %c found at end of string %s", '"', value + 1);
    // Anything between the two quoted texts is skipped. In "ab" "cd" the second opening quote lies
    // 4 characters after the start of the first text, well within the limit of 80.
    const char* open = std::strchr(close + 1, '"');
    if (!open || open - (value + 1) > MAXSCRIPTSTRING)
        Error("SCRIPT_GetDoubleString: no %c found at start of string2 %s", '"', dest1);
    if (!CopyQuoted(open, dest2))
        Error("SCRIPT_GetDoubleString: no %c found at end of string2 %s", '"', open + 1);
}

// Returns true only when the value starts with "~", the mark for a default. It returns false both
// for a number that was read and for a missing entry, and number is changed only in the first of
// these.
bool SCRIPT_GetNumber(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      std::int32_t* number) {
    ValidScript(scripthandle, "SCRIPT_GetNumber not a valid scripthandle\n");
    const char* value = FindValue(scripthandle, sectionname, entryname);
    if (!value) return false;
    if (value[0] == '~') return true;
    // The hexadecimal form covers all 32 bits, so "0xffffffff" reads as -1, just as
    // SCRIPT_PutNumber writes it. Only a small "x" is recognised.
    if (value[0] == '0' && value[1] == 'x')
        *number = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strtoul(value + 2, nullptr, 16)));
    else
        *number = static_cast<std::int32_t>(std::strtol(value, nullptr, 10));
    return false;
}

void SCRIPT_GetBoolean(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                       std::int32_t* boole) {
    ValidScript(scripthandle, "SCRIPT_GetBoolean not a valid scripthandle\n");
    // Any nonzero decimal number gives 1. Text that does not start with a number, such as "true",
    // gives 0.
    if (const char* value = FindValue(scripthandle, sectionname, entryname))
        *boole = std::strtol(value, nullptr, 10) != 0;
}

void SCRIPT_GetDouble(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      double* number) {
    ValidScript(scripthandle, "SCRIPT_GetDouble not a valid scripthandle\n");
    const char* value = FindValue(scripthandle, sectionname, entryname);
    // sscanf stores nothing when the text is not a number, so number then keeps its old value, as
    // it does for "~" and for a missing entry.
    if (value && value[0] != '~') std::sscanf(value, "%lf", number);
}

void SCRIPT_PutString(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      const char* string) {
    char raw[MAXSCRIPTSTRING + 1];
    // Cuts the text to 77 characters, which with two quotes and the terminator takes 80 of the 81
    // bytes. The text should hold no double quote, as the reader would end there.
    std::snprintf(raw, sizeof raw, "\"%.77s\"", string);
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, raw);
}

void SCRIPT_PutDoubleString(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                            const char* string1, const char* string2) {
    constexpr int MAXDOUBLESTRING = 74;
    // Both texts share 74 characters and the first is served first: if it has 70, the second keeps
    // 4. Four quotes, a blank and the terminator bring the total to 80 bytes.
    int first = static_cast<int>(std::min<std::size_t>(std::strlen(string1), MAXDOUBLESTRING));
    char raw[MAXSCRIPTSTRING + 1];
    std::snprintf(raw, sizeof raw, "\"%.*s\" \"%.*s\"", first, string1, MAXDOUBLESTRING - first, string2);
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, raw);
}

void SCRIPT_PutNumber(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      std::int32_t number, bool hexadecimal, bool defaultvalue) {
    char raw[MAXSCRIPTSTRING + 1];
    if (defaultvalue)
        std::snprintf(raw, sizeof raw, "~");
    else if (hexadecimal)
        std::snprintf(raw, sizeof raw, "0x%lx",
                      static_cast<unsigned long>(static_cast<std::uint32_t>(number)));
    else
        std::snprintf(raw, sizeof raw, "%ld", static_cast<long>(number));
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, raw);
}

void SCRIPT_PutBoolean(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                       std::int32_t boole) {
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, boole ? "1" : "0");
}

void SCRIPT_PutDouble(std::int32_t scripthandle, const char* sectionname, const char* entryname,
                      double number, bool defaultvalue) {
    char raw[MAXSCRIPTLINE];
    if (defaultvalue)
        std::snprintf(raw, sizeof raw, "~");
    else
        std::snprintf(raw, sizeof raw, "%f", number);
    SCRIPT_AddEntry(scripthandle, sectionname, entryname, raw);
}

void SCRIPT_PutComment(std::int32_t scripthandle, const char* sectionname, const char* comment) {
    ScriptFile* sf = ValidScript(scripthandle, "SCRIPT_ not a valid scripthandle\n");
    ScriptSection* section = SCRIPT_SectionExists(scripthandle, sectionname);
    AddComment(section ? section : UseSection(sf, sectionname), comment);
}

// The line written is a comment holding one blank, not an empty line, so it comes back as a
// comment when the file is read.
void SCRIPT_PutEOL(std::int32_t scripthandle, const char* sectionname) {
    SCRIPT_PutComment(scripthandle, sectionname, " ");
}

// Formats like printf into at most 199 characters, which AddComment then cuts to 124. The result
// is one comment line: text after a line break in the format is dropped.
void SCRIPT_PutMultiComment(std::int32_t scripthandle, const char* sectionname, const char* comment, ...) {
    char text[200];
    va_list args;
    va_start(args, comment);
    std::vsnprintf(text, sizeof text, comment, args);
    va_end(args);
    SCRIPT_PutComment(scripthandle, sectionname, text);
}
