#pragma once
// Activity states shared by several state holders (connection, playback loading, update
// check). Their order carries no meaning.
namespace quorvel {

enum class AppState { idle, loading, connecting, online, offline, genericError };

} // namespace quorvel
