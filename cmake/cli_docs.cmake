# Makes the documents of vornik-cli from its own help texts, so that they follow its commands and
# options: the bash completion (COMPLETION) and, when help2man is given (HELP2MAN), the man page
# (MAN) with one section per command.
#   cmake -DCLI=path/to/vornik-cli -DCOMPLETION=out.bash [-DHELP2MAN=help2man -DMAN=out.1] -P cli_docs.cmake

function(help_of out)
  execute_process(COMMAND ${CLI} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vornik-cli ${ARGN} --help failed: ${rc}")
  endif()
  # The usage line names the program as it was started; the documents name it by its own name.
  string(REGEX REPLACE "Usage: [^ ]*vornik-cli" "Usage: vornik-cli" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of a help text, one list element each (a ";" in a line would split it: escape them).
function(lines_of out text)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_of(top)
lines_of(top_lines "${top}")
set(commands "")
set(in_commands FALSE)
foreach(line IN LISTS top_lines)
  if(line STREQUAL "Subcommands:")
    set(in_commands TRUE)
  elseif(in_commands AND line MATCHES "^  ([a-z][a-z0-9-]*) ")
    list(APPEND commands ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT commands)
  message(FATAL_ERROR "vornik-cli --help lists no commands")
endif()

set(cases "")
set(man_sections "[COMMANDS]\n")
foreach(command IN LISTS commands)
  help_of(help ${command})
  lines_of(help_lines "${help}")
  set(options "")
  set(choices "")
  foreach(line IN LISTS help_lines)
    if(line MATCHES "^  (-[a-zA-Z],)?(--[a-z][a-z0-9-]*)( [A-Z]+:{([^}]*)})?")
      list(APPEND options ${CMAKE_MATCH_2})
      if(CMAKE_MATCH_4)
        string(REPLACE "," " " words "${CMAKE_MATCH_4}")
        string(APPEND choices "                ${CMAKE_MATCH_2}) COMPREPLY=($(compgen -W \"${words}\" -- \"$cur\")); return ;;\n")
      endif()
    endif()
  endforeach()
  list(JOIN options " " options)
  string(APPEND cases "        ${command})\n            opts=\"${options}\"\n")
  if(choices)
    string(APPEND cases "            case $prev in\n${choices}            esac\n")
  endif()
  string(APPEND cases "            ;;\n")

  # The command's help, verbatim in the man page.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND man_sections ".SS \"vornik-cli ${command}\"\n.nf\n${help}.fi\n")
endforeach()
list(JOIN commands " " command_words)

file(WRITE ${COMPLETION} "# bash completion for vornik-cli, made from its help texts when it was built.
_vornik_cli() {
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]} command='' opts='' i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case \${COMP_WORDS[i]} in
            -*) ;;
            *) command=\${COMP_WORDS[i]}; break ;;
        esac
    done
    case $command in
        '')
            COMPREPLY=($(compgen -W \"${command_words} --help --version\" -- \"$cur\"))
            return ;;
${cases}    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- \"$cur\"))
}
complete -F _vornik_cli vornik-cli
")

if(HELP2MAN)
  get_filename_component(dir ${MAN} DIRECTORY)
  file(WRITE ${dir}/vornik-cli.h2m "${man_sections}")
  execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr
                          --name "the Vornik commands for Morrowind data files"
                          --include ${dir}/vornik-cli.h2m --output ${MAN}.tmp ${CLI}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "help2man failed: ${rc}")
  endif()
  file(READ ${MAN}.tmp page)
  string(REGEX REPLACE "Usage: [^ ]*vornik-cli" "Usage: vornik-cli" page "${page}")
  string(REGEX REPLACE "\\\\fB[^ ]*/vornik-cli\\\\fR" "\\\\fBvornik-cli\\\\fR" page "${page}")
  file(WRITE ${MAN} "${page}")
  file(REMOVE ${MAN}.tmp)
endif()
