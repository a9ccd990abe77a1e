#pragma once

#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

namespace platform::render::gl {

// A linked shader program with its uniform locations looked up once each.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; a failure logs the driver's message under `name` and returns false.
    bool build(const std::string& name, const char* vertex, const char* fragment);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    bool valid() const { return id_ != 0; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace platform::render::gl
