#include "gui/Sound.h"

#include <QFileInfo>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QSoundEffect>
#include <QUrl>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/Paths.h"
#include "gui/GuiPrivate.h"

namespace {

// The one player; made on the first sound, never before a Qt application exists.
std::unique_ptr<QSoundEffect>& SoundPlayer() {
    static std::unique_ptr<QSoundEffect> player;
    return player;
}

// The desktop's sound server (PulseAudio, or PipeWire speaking its protocol) is where Qt sends
// audio here. Without one nothing is asked of Qt, which would only complain that it found none.
bool SoundServerReachable() {
    if (const char* server = getenv("PULSE_SERVER"); server && *server) return true;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st{};
    return stat((std::string(runtime) + "/pulse/native").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void StopSoundPlayer() {
    if (auto& player = SoundPlayer()) {
        player->stop();
        player.reset();
    }
}

}  // namespace

BOOL PlaySound(LPCTSTR path, void*, DWORD flags) {
    StopSoundPlayer();
    if (!path || !*path) return TRUE;
    const QString file = QString::fromStdString(ToNativePath(path));
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) return FALSE;
    // No output device (a server, a terminal session, the tests): nothing to play on.
    if (!SoundServerReachable() || QMediaDevices::defaultAudioOutput().isNull()) return FALSE;
    auto player = std::make_unique<QSoundEffect>();
    player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    player->setLoopCount((flags & SND_LOOP) ? (int)QSoundEffect::Infinite : 1);
    // A file that turns out not to be a readable WAV ends the sound quietly.
    QObject::connect(player.get(), &QSoundEffect::statusChanged, player.get(), [p = player.get()] {
        if (p->status() == QSoundEffect::Error) p->stop();
    });
    player->play();
    SoundPlayer() = std::move(player);
    return TRUE;
}

BOOL AfxIsSoundPlaying() {
    const auto& player = SoundPlayer();
    return player && player->status() != QSoundEffect::Error &&
           (player->isPlaying() || player->status() == QSoundEffect::Loading);
}
