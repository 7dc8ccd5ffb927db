#pragma once
#include "platform/engine/Ref.h"

class DeploymentSettings;
class RemoteSettingsStartup;
class GameController;

// What one running game's composition root knows of it: made by whoever runs the game (one per game,
// outliving its scenes) and filled by the game scene's builder when it wires the scene. The harness (state,
// script, bot, tests) reaches the game through it; game code never looks it up: the builder hands each
// component the collaborators it uses.
struct GameContext {
    // The game scene's controller: absent before the game scene is built and once it is gone.
    Ref<GameController> controller;
    // The game scene's start-up of the remote settings, told when the service goes before the scene.
    Ref<RemoteSettingsStartup> remoteSettings;
    // The deployment settings the game runs with (keys, ad units, addresses); null in a run without them.
    // Not owned; set by whoever runs the game.
    const DeploymentSettings* settings = nullptr;
};
