# The hardening flags that Debian's dpkg-buildflags gives a package (with hardening=+all): the
# stack protector, fortified C library calls where the compiler optimises, format-string checks,
# and a read-only relocation table bound at start-up. Every Linux build gets them, the package's
# included; a sanitizer or fuzzing build does not (AddressSanitizer checks those C library calls
# itself, and their fortified forms would pass it by), nor a Windows one (its linker has no -z
# options and its run time no fortified calls).
option(STSKIT_HARDENING
       "Build with the distribution's hardening flags, except with sanitizers, fuzzing or for Windows (default ON)"
       ON)

if(STSKIT_HARDENING AND NOT STSKIT_SANITIZE AND NOT STSKIT_BUILD_FUZZ AND NOT WIN32)
    set(STSKIT_HARDENED ON)
else()
    set(STSKIT_HARDENED OFF)
endif()

if(STSKIT_HARDENED)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
    # glibc fortifies only an optimised build and warns on every file of an -O0 one.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
