#pragma once

struct Workspace;
class TextTable;
struct RowClipboard;

// What every window shares for the whole run: the workspace with its settings,
// the text table and the table editors' row clipboard. Owned by the desktop
// entry (or a test), outlives every window.
struct UiContext
{
    Workspace &ws;
    TextTable &texts;
    RowClipboard &clipboard;
};
