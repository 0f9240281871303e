#pragma once

struct Workspace;
class TextTable;

// What every window shares for the whole run: the workspace with its settings
// and the text table. Owned by the desktop entry, outlives every window.
struct UiContext
{
    Workspace &ws;
    TextTable &texts;
};
