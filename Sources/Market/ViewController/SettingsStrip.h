#pragma once

#include <functional>

namespace ui {
class Control;
class View;
}

class ViewBaseController;

// The foot shared by the settings screens: the 27-point strip 111 points above the bottom with
// the index ticker and the watch-list button, then the bottom toolbar 84 points above it.
namespace SettingsStrip {

// Adds both to content (the application frame's size) and fills the owner's toolbar2.
void add(ui::View& content, ViewBaseController& owner, int buttonTag, std::function<void(ui::Control&)> action);
// Only the toolbar, 84 points above the bottom of content.
void addToolbar(ui::View& content, ViewBaseController& owner);
// The watch-list button: the watch list's quotes asked for, back to the root, screen 7.
void openWatchList();

} // namespace SettingsStrip
