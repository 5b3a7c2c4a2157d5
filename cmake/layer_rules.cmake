# Which layer may not use which, for the include check (check_layers.cmake) and the link check
# (Layers.cmake). Each rule is "FROM>TO": FROM and TO are layer folders of CADENCE_SOURCE_DIRS,
# "platform/*" (every engine folder), "game" (every folder outside platform/) or "*" (every layer).
set(CADENCE_LAYER_RULES
  "platform/*>game"       # the engine knows no game
  "gameplay>shell"        # level play reaches the shell's pieces through engine interfaces
  "gameplay>editor"
  "*>app")                # the program is the top: nothing uses it
