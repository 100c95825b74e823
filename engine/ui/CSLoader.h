#pragma once

#include <string>

namespace eng {

class Node;
struct LayoutEntry;

// Builds node trees from layout documents (".csb" files in our JSON layout format, described in
// docs/layouts.md). Screens find their widgets in the tree by node name.
class CSLoader {
public:
    // Reads the document name resolves to through FileUtils and builds it. Returns the
    // autoreleased root, or nullptr when the file is missing or the document is malformed
    // (logged with the file and the reason). Unknown node types are logged and skipped with
    // their children.
    static Node* createNode(const std::string& name);
    // The same from the document's text; source names it in log lines.
    static Node* createNodeFromText(const std::string& text, const std::string& source);

private:
    // The node of entry with its subtree, autoreleased; nullptr when it cannot be made.
    static Node* buildNode(const LayoutEntry& entry, const std::string& source);
    static Node* createTyped(const LayoutEntry& entry, const std::string& source);
    static void applyCommon(Node* node, const LayoutEntry& entry);
    static void addBuiltChild(Node* parent, Node* child, const LayoutEntry& parentSpec,
                              const LayoutEntry& childSpec, const std::string& source);
};

}  // namespace eng
