#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Readers of typed values out of XML elements, shared by every table loader. An absent
// element, attribute or text gives the default; a present text that is not a number gives 0.
namespace xml_util {

// Parses the number at the start of text the way "%d" / "%u" / "%lld" / "%llu" / "%f" would,
// into a value that starts at 0; out-of-range integers are clamped to the type's range.
// False when text is null.
bool parseNumber(const char* text, int& value);
bool parseNumber(const char* text, unsigned& value);
bool parseNumber(const char* text, long long& value);
bool parseNumber(const char* text, unsigned long long& value);
bool parseNumber(const char* text, float& value);

// The number in the text of element's child named childName (or of element itself when
// childName is null). False when the element, the child or its text is missing.
template <typename T>
bool getElementNumber(const tinyxml2::XMLElement* element, const char* childName, T& value);
// The number in element's attribute name. False when the element or the attribute is missing.
template <typename T>
bool getAttributeNumber(const tinyxml2::XMLElement* element, const char* name, T& value);

std::string getCurAttributeText(const tinyxml2::XMLElement* element, const char* name);
int getCurAttributeInt(const tinyxml2::XMLElement* element, const char* name, int defaultValue);
int64_t getCurAttributeInt64(const tinyxml2::XMLElement* element, const char* name,
                             int64_t defaultValue);
float getCurAttributeFloat(const tinyxml2::XMLElement* element, const char* name,
                           float defaultValue);

// The text content of element's child named childName.
std::string getElementText(const tinyxml2::XMLElement* element, const char* childName);
int getElementInt(const tinyxml2::XMLElement* element, const char* childName, int defaultValue);
int64_t getElementInt64(const tinyxml2::XMLElement* element, const char* childName,
                        int64_t defaultValue);
float getElementFloat(const tinyxml2::XMLElement* element, const char* childName,
                      float defaultValue);

// The text content of element itself.
std::string getCurElementText(const tinyxml2::XMLElement* element);
int getCurElementInt(const tinyxml2::XMLElement* element, int defaultValue);
int64_t getCurElementInt64(const tinyxml2::XMLElement* element, int64_t defaultValue);
float getCurElementFloat(const tinyxml2::XMLElement* element, float defaultValue);

// One field of a record read from the attribute of the same name: read stores the attribute's
// text (or the number in it, by parseNumber) into the record.
template <typename Record>
struct AttributeField {
    const char* name;
    void (*read)(Record& record, const char* text);
};

// The read of an AttributeField that stores the number in the text into member (a pointer to
// a number member of the record), as parseNumber reads it.
template <auto Member, typename Record>
void readNumberInto(Record& record, const char* text) {
    parseNumber(text, record.*Member);
}

// The read of an AttributeField that stores the text as it stands into member.
template <auto Member, typename Record>
void readTextInto(Record& record, const char* text) {
    record.*Member = text;
}

// Reads the attributes of element into record through the fields of the same names, walking
// the attribute list once instead of looking each field up; attributes that name no field are
// passed over and fields with no attribute keep the record's defaults. Each field is looked
// for from the one after the last found, so attributes in the table's order cost one
// comparison each.
template <typename Record, size_t N>
void readAttributes(const tinyxml2::XMLElement* element, const AttributeField<Record> (&fields)[N],
                    Record& record) {
    size_t next = 0;
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        for (size_t k = 0; k < N; ++k) {
            const size_t at = next + k < N ? next + k : next + k - N;
            if (std::strcmp(fields[at].name, name) == 0) {
                fields[at].read(record, attribute->Value());
                next = at + 1 < N ? at + 1 : 0;
                break;
            }
        }
    }
}

}  // namespace xml_util
