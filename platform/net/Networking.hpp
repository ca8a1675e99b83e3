#pragma once

namespace platform {

class CurlHttpBackend;

// Installs the libcurl backend into engine::Http and the SDL_image picture decoder. Returns
// the backend, owned by engine::Http and valid until the next install.
CurlHttpBackend* installNetworking();

}  // namespace platform
