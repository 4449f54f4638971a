/*
 * Drives a Dock tile plug-in from text commands, one per input line, and reports tile redisplays
 * on the output stream. runDockHost loads the bundle, then passes each non-blank line through the
 * main queue to DockHost::run, which hands the plug-in a tile, takes it away, posts a notification
 * or writes the tile as a PNG. The queue is drained after each command, so its effects come before
 * those of the next line. A command that returns a status ends the loop with it; end of input
 * gives 0.
 */
#include "dock_host.h"

#include "dock/distributed_notification_center.h"
#include "dock/dock_tile.h"
#include "dock/operation_queue.h"
#include "dock/plug_in_loader.h"
#include "foundation/url.h"
#include "graphics/png_writer.h"

#include <charconv>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace platform {

namespace {

constexpr std::string_view usage =
    "usage: velnaro-dock BUNDLE  (commands on standard input: tile W H | untile | notify NAME | render OUT)";
constexpr std::string_view sender = "velnaro-dock";
constexpr int maxTileSide = 4096;

constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 64;

// Blank text gives an empty view; past that check a non-blank character exists, so the second
// search cannot fail.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits "WORD REST" at the first run of blanks; REST keeps inner blanks (paths may hold them).
std::pair<std::string_view, std::string_view> splitWord(std::string_view line) {
    // LINE must not start with a blank, or the word comes out empty. "tile 128 64" gives "tile"
    // and "128 64", which a second split turns into "128" and "64".
    const auto end = line.find_first_of(" \t");
    if (end == std::string_view::npos) return {line, {}};
    return {line.substr(0, end), trimmed(line.substr(end))};
}

std::optional<int> tileSide(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "64x" stops early and is refused, as is the "64 9" left
    // as height by "tile 128 64 9". Overflow arrives as an error; 4096 passes, 4097 does not.
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > maxTileSide)
        return std::nullopt;
    return value;
}

class DockHost {
public:
    DockHost(std::shared_ptr<NSDockTilePlugIn> plugIn, std::ostream& out, std::ostream& err)
        : plugIn_(std::move(plugIn)), out_(out), err_(err) {}

    // One command carried out; none to go on, else the exit status to end with.
    std::optional<int> run(std::string_view line) {
        const auto [word, rest] = splitWord(line);
        if (word == "tile") {
            const auto [width, height] = splitWord(rest);
            const auto w = tileSide(width);
            const auto h = tileSide(height);
            if (!w || !h) return failUsage();
            // The handler keeps a bare pointer to this host, so the tile must not be displayed
            // after the host is gone.
            lastTile_ = std::make_shared<NSDockTile>(Size{double(*w), double(*h)}, [this](const NSDockTile& tile) {
                out_ << (tile.contentView() ? "display content" : "display stock") << std::endl;
            });
            plugIn_->setDockTile(lastTile_);
        } else if (word == "untile" && rest.empty()) {
            // lastTile_ stays set, so a later render still draws the tile last handed over.
            plugIn_->setDockTile(nullptr);
        } else if (word == "notify" && !rest.empty()) {
            NSDistributedNotificationCenter::defaultCenter().postNotificationName(std::string(rest), std::string(sender));
        } else if (word == "render" && !rest.empty()) {
            return render(rest);
        } else {
            return failUsage();
        }
        return std::nullopt;
    }

private:
    std::optional<int> failUsage() {
        err_ << usage << std::endl;
        return exitUsage;
    }

    std::optional<int> render(std::string_view path) {
        // Rendering before any tile command is reported but does not end the run, unlike a failed
        // write.
        if (!lastTile_) {
            err_ << "velnaro-dock: no tile has been handed over, nothing rendered to " << path << std::endl;
            return std::nullopt;
        }
        const BitmapRef picture = lastTile_->render();
        // A null picture becomes an error text here, so drawing and writing failures share one
        // exit path.
        const auto written = picture ? writePng(*picture, path) : std::unexpected(std::string("cannot draw the tile"));
        if (!written) {
            err_ << "velnaro-dock: cannot write " << path << ": " << written.error() << std::endl;
            return exitFailure;
        }
        return std::nullopt;
    }

    std::shared_ptr<NSDockTilePlugIn> plugIn_;
    std::shared_ptr<NSDockTile> lastTile_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace

int runDockHost(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                std::ostream& err) {
    if (arguments.size() != 1 || arguments[0].empty()) {
        err << usage << std::endl;
        return exitUsage;
    }
    auto plugIn = loadDockTilePlugIn(Url::fileURLWithPath(arguments[0]));
    if (!plugIn) {
        err << "velnaro-dock: cannot load " << arguments[0] << ": " << plugIn.error() << std::endl;
        return exitFailure;
    }
    const auto& mainQueue = NSOperationQueue::mainQueue();
    DockHost host(std::move(*plugIn), out, err);
    std::string line;
    while (std::getline(in, line)) {
        // Lines of a file written with CR LF line ends.
        if (line.ends_with('\r')) line.pop_back();
        if (trimmed(line).empty()) continue;
        std::optional<int> status;
        // The block refers to status, line and host by reference, so it must run before this
        // iteration ends; the drain below ensures that.
        mainQueue->addOperationWithBlock([&] { status = host.run(trimmed(line)); });
        // The command and every block it queued end before the next line is read.
        mainQueue->drain();
        if (status) return *status;
    }
    mainQueue->drain();
    return exitOk;
}

}  // namespace platform
