#pragma once

namespace tessaro::kit {

// Which input control a tracked text row shows, with its size bounds.
struct TrackedFieldType {
    enum class Kind { singleLine, secure, multiLine, textEditor, secureTextEditor };

    Kind kind = Kind::singleLine;
    // Lines for multiLine; heights in points for the two editors.
    int minimum = 0;
    int maximum = 0;

    static TrackedFieldType singleLine() { return {Kind::singleLine, 0, 0}; }
    static TrackedFieldType secure() { return {Kind::secure, 0, 0}; }
    static TrackedFieldType multiLine(int minLines, int maxLines) { return {Kind::multiLine, minLines, maxLines}; }
    static TrackedFieldType textEditor(int minHeight, int maxHeight)
    {
        return {Kind::textEditor, minHeight, maxHeight};
    }
    static TrackedFieldType secureTextEditor(int minHeight, int maxHeight)
    {
        return {Kind::secureTextEditor, minHeight, maxHeight};
    }
};

} // namespace tessaro::kit
