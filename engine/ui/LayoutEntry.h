#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// A picture named by a layout: an atlas frame of the SpriteFrameCache or a picture file.
struct LayoutPicture {
    std::string name;
    bool isFrame = false;
};

// One node of a layout document after checking: its type, its place in the tree (for log
// lines) and the fields the document gave, each already of the kind the format requires.
// Nodes of unknown types are not kept. The format is described in docs/layouts.md.
struct LayoutEntry {
    using Value = std::variant<bool, double, std::string, LayoutPicture, Color3B, Vec2>;

    std::string type;
    std::string path;  // "root/2 'name'": where the node sits, for log lines
    std::map<std::string, Value> fields;
    std::vector<LayoutEntry> children;

    // Parses and checks a whole document. On failure returns nothing and sets error to the
    // reason (with the place in the tree); unknown node types are logged, tagged with source.
    static std::optional<LayoutEntry> parseDocument(const std::string& text,
                                                    const std::string& source, std::string& error);

    bool has(const std::string& field) const { return fields.count(field) != 0; }
    // The field's value, or fallback when the document did not give it.
    bool getBool(const std::string& field, bool fallback) const;
    double getNumber(const std::string& field, double fallback) const;
    std::string getText(const std::string& field, const std::string& fallback = {}) const;
    std::optional<LayoutPicture> getPicture(const std::string& field) const;
    std::optional<Color3B> getColor(const std::string& field) const;
    std::optional<Vec2> getPair(const std::string& field) const;
};

}  // namespace eng
