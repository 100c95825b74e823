#pragma once

#include <map>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// The numbered message texts ("basetext.xml"). Loaded once at launch: a second load adds to
// the table instead of replacing it.
class ConfigText {
public:
    // Adds the "Item" children of the "Language" element; an id seen before takes the later
    // text.
    void loadFromXml(const tinyxml2::XMLElement* language);
    void clear();

    // The text of entry id; empty when missing.
    std::string getText(int id) const;
    // The text of entry id with its first "%d" replaced by value (see fillValue).
    std::string getText(int id, int value) const;

    // text with its first "%d" replaced by the decimal digits of value and every other
    // character kept as it is, so a text is never used as a printf format.
    static std::string fillValue(const std::string& text, int value);

private:
    std::map<int, std::string> m_items;
};
