# bash completion for varko                                      -*- shell-script -*-
# Options after "-"; a value after an option that takes a file, and every FILE, is completed by
# bash's own completion of file names (-o default).
_varko() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $prev in
    -k | --key | --from | -p | --password-file | -o | --output) return ;;
  esac
  local word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [[ $word == -- ]] && return
  done
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-k --key -p --password-file --from -o --output -f --force
      -r --recursive -q --quiet -d --decrypt -e --encrypt --find-key -v --verbose --porcelain
      --repair -h --help --version' -- "$cur"))
  fi
}
complete -o default -F _varko varko
